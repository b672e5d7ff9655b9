// Reading and writing alphabet files.
#include "solver/alphabet_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/textfile.h"

namespace morvane::solver {

AlphabetLoad load_alphabet(const std::string& path) {
  AlphabetLoad r;
  TextReader reader;
  if (!text_open_read(reader, path)) {
    r.fault = AlphabetFault::unreadable;
    r.error = errno;
    return r;
  }
  std::string bytes;
  for (int b; bytes.size() < kLetters && (b = text_get(reader)) != kTextEnd;) bytes.push_back(static_cast<char>(b));
  const int error = reader.error;
  text_close(reader);
  if (error != 0) {
    r.fault = AlphabetFault::unreadable;
    r.error = error;
    return r;
  }
  r.bytes = bytes.size();
  if (bytes.size() < kLetters) {
    r.fault = AlphabetFault::too_short;
    return r;
  }
  const AlphabetCheck check = check_alphabet_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), kLetters);
  const int bad_byte = check.non_letters.empty() ? kLetters : check.non_letters.front();
  const int repeat = check.repeats.empty() ? kLetters : check.repeats.front();
  if (bad_byte < kLetters || repeat < kLetters) {
    r.position = std::min(bad_byte, repeat);
    r.byte = static_cast<unsigned char>(bytes[static_cast<std::size_t>(r.position)]);
    r.fault = bad_byte < repeat ? AlphabetFault::not_a_letter : AlphabetFault::repeated;
    if (r.fault == AlphabetFault::repeated) r.first = check.first_of.front();
    return r;
  }
  for (int q = 0; q < kLetters; ++q)
    r.alphabet[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(letter_index(static_cast<unsigned char>(bytes[static_cast<std::size_t>(q)])));
  return r;
}

std::string alphabet_file_bytes(const AlphabetArray& alphabet) {
  std::string s;
  for (const std::uint8_t index : alphabet) s.push_back(static_cast<char>(letter_byte(index)));
  return s;
}

}  // namespace morvane::solver
