// Letters and characters in code page 866 and UTF-8.
#include "solver/encoding.h"

#include <algorithm>
#include <cctype>

#include "base/letter_code.h"
#include "platform/cp866.h"

namespace morvane::solver {

std::optional<Encoding> parse_encoding(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (n == "cp866" || n == "866" || n == "ibm866" || n == "cp-866") return Encoding::cp866;
  if (n == "utf8" || n == "utf-8") return Encoding::utf8;
  return std::nullopt;
}

const char* encoding_name(Encoding e) { return e == Encoding::utf8 ? "utf8" : "cp866"; }

void put_letter(std::string& out, int index, bool upper, Encoding e) {
  if (e == Encoding::utf8) {
    put_utf8(out, unicode_of_letter(index, upper));
  } else {
    out.push_back(static_cast<char>(cp866_of_letter(index, upper)));
  }
}

std::string letters_text(const std::uint8_t* indices, std::size_t n, Encoding e) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) put_letter(s, indices[i], true, e);
  return s;
}

std::string from_cp866(std::string_view s, Encoding e) {
  return e == Encoding::utf8 ? cp866_to_utf8(s) : std::string(s);
}

}  // namespace morvane::solver
