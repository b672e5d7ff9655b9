// Reading and writing alphabets.
#include "solver/alphabet_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/cp866.h"
#include "platform/file_id.h"
#include "platform/messages_locale.h"
#include "platform/textfile.h"

namespace morvane::solver {

namespace {

// The most a file is read of: an alphabet with its line end takes at most 130 bytes.
constexpr std::size_t kMostBytes = 4096;

// One character of the alphabet's text.
struct Character {
  long code = -1;         // -1: a malformed UTF-8 sequence or a byte that is no character
  unsigned char byte = 0; // its first byte
};

std::vector<Character> characters(std::string_view bytes, Encoding e) {
  std::vector<Character> out;
  if (e == Encoding::utf8) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      out.push_back({utf8_next(bytes, i), b});
    }
    return out;
  }
  const ByteTable& t = byte_table(e);
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out.push_back({t.code[b], b});
  }
  return out;
}

int capitals(std::string_view bytes, Encoding e) {
  const ByteTable& t = byte_table(e);
  return static_cast<int>(std::count_if(bytes.begin(), bytes.end(), [&t](char ch) {
    const LetterCase l = t.letter[static_cast<unsigned char>(ch)];
    return l.index >= 0 && l.upper;
  }));
}

bool holds_more_than_ascii(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

Encoding encoding_of(std::string_view bytes, std::optional<Encoding> preferred) {
  if (holds_more_than_ascii(bytes) && is_utf8(bytes)) return Encoding::utf8;
  std::vector<Encoding> order;
  if (preferred && *preferred != Encoding::utf8) order.push_back(*preferred);
  for (const Encoding e : {Encoding::cp866, Encoding::cp1251, Encoding::koi8r})
    if (std::find(order.begin(), order.end(), e) == order.end()) order.push_back(e);
  Encoding best = order.front();
  for (const Encoding e : order)
    if (capitals(bytes, e) > capitals(bytes, best)) best = e;
  return best;
}

std::string utf8_of(long code) {
  std::string s;
  if (code >= 0) put_utf8(s, static_cast<char32_t>(code));
  return s;
}

}  // namespace

AlphabetLoad read_alphabet_text(std::string_view bytes, std::optional<Encoding> preferred) {
  AlphabetLoad r;
  // morvane's own format: 32 capitals of code page 866 and whatever follows unread.
  const auto letter_or_mark = [](char ch) {
    return is_letter(static_cast<unsigned char>(ch)) || is_unknown_mark(static_cast<unsigned char>(ch));
  };
  if (bytes.size() >= kLetters && std::all_of(bytes.begin(), bytes.begin() + kLetters, letter_or_mark) &&
      !std::all_of(bytes.begin(), bytes.begin() + kLetters, [](char ch) { return is_unknown_mark(ch); }))
    bytes = bytes.substr(0, kLetters);
  else if (!bytes.empty() && bytes.back() == '\n')
    bytes.remove_suffix(1);
  r.encoding = encoding_of(bytes, preferred);
  const std::vector<Character> chars = characters(bytes, r.encoding);
  r.count = chars.size();
  std::array<int, kLetters> first;
  first.fill(-1);
  for (std::size_t q = 0; q < chars.size() && q < kLetters; ++q) {
    const Character& c = chars[q];
    const LetterCase l = unicode_letter(c.code);
    r.position = static_cast<int>(q);
    r.character = utf8_of(c.code);
    r.byte = c.byte;
    if (is_unknown_mark(c.code)) {
      r.known[q] = false;
      ++r.unknown;
      continue;
    }
    if (l.index < 0 || (!l.upper && r.encoding != Encoding::utf8)) {
      r.fault = AlphabetFault::not_a_letter;
      return r;
    }
    int& f = first[static_cast<std::size_t>(l.index)];
    if (f >= 0) {
      r.fault = AlphabetFault::repeated;
      r.first = f;
      r.character = utf8_of(unicode_of_letter(l.index));
      return r;
    }
    f = static_cast<int>(q);
    r.alphabet[q] = static_cast<std::uint8_t>(l.index);
  }
  if (chars.size() != static_cast<std::size_t>(kLetters)) {
    r.fault = chars.size() < static_cast<std::size_t>(kLetters) ? AlphabetFault::too_short : AlphabetFault::too_long;
    r.position = 0;
    r.character.clear();
    r.byte = 0;
  } else if (r.unknown == kLetters) {
    r.fault = AlphabetFault::no_letter;
    r.position = 0;
    r.character.clear();
    r.byte = 0;
  } else if (r.unknown == 1) {
    // One position unknown: the one letter missing belongs there.
    const auto q = static_cast<std::size_t>(std::find(r.known.begin(), r.known.end(), false) - r.known.begin());
    for (int l = 0; l < kLetters; ++l)
      if (first[static_cast<std::size_t>(l)] < 0) r.alphabet[q] = static_cast<std::uint8_t>(l);
    r.known[q] = true;
    r.unknown = 0;
  }
  return r;
}

AlphabetLoad load_alphabet(const std::string& operand, Encoding terminal) {
  if (!file_id(operand).exists) {
    // Not a file: the operand itself when it holds a Cyrillic letter in its encoding.
    const std::optional<Encoding> preferred = terminal == Encoding::utf8 ? std::nullopt : std::optional(terminal);
    const Encoding e = encoding_of(operand, preferred);
    const std::vector<Character> chars = characters(operand, e);
    if (std::any_of(chars.begin(), chars.end(), [](const Character& c) { return unicode_letter(c.code).index >= 0; })) {
      AlphabetLoad r = read_alphabet_text(operand, preferred);
      r.from_file = false;
      return r;
    }
  }
  AlphabetLoad r;
  TextReader reader;
  if (!text_open_read(reader, operand)) {
    r.fault = AlphabetFault::unreadable;
    r.error = errno;
    return r;
  }
  std::string bytes;
  for (int b; bytes.size() < kMostBytes && (b = text_get(reader)) != kTextEnd;) bytes.push_back(static_cast<char>(b));
  const int error = reader.error;
  text_close(reader);
  if (error != 0) {
    r.fault = AlphabetFault::unreadable;
    r.error = error;
    return r;
  }
  return read_alphabet_text(bytes);
}

std::string alphabet_fault_text(const AlphabetLoad& a) {
  const bool bytes = a.encoding != Encoding::utf8;
  const std::string count = std::to_string(a.count);
  const std::string at = std::to_string(a.position + 1);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", a.byte);
  switch (a.fault) {
    case AlphabetFault::too_short:
      return bytes ? fill(tr("it holds %1 bytes; an alphabet is 32 different letters А..Я"), {count})
                   : fill(tr("it holds %1 characters; an alphabet is 32 different letters А..Я"), {count});
    case AlphabetFault::too_long:
      return fill(tr("it holds %1 characters; an alphabet is 32 different letters А..Я and at most a line end"),
                  {count});
    case AlphabetFault::not_a_letter:
      if (bytes)
        return fill(tr("byte %1 (%2) is not a capital letter А..Я; an alphabet is 32 different letters"), {at, hex});
      return fill(tr("character %1 (%2) is not a letter А..Я; an alphabet is 32 different letters"),
                  {at, a.character.empty() ? std::string(hex) : "'" + a.character + "'"});
    case AlphabetFault::repeated:
      return bytes ? fill(tr("the letter %1 comes twice (bytes %2 and %3); an alphabet is 32 different letters"),
                          {a.character, std::to_string(a.first + 1), at})
                   : fill(tr("the letter %1 comes twice (characters %2 and %3); an alphabet is 32 different letters"),
                          {a.character, std::to_string(a.first + 1), at});
    case AlphabetFault::no_letter:
      return tr("it marks every position unknown; a partial alphabet gives at least one letter");
    case AlphabetFault::unreadable:
    case AlphabetFault::none: break;
  }
  return {};
}

LettersAlphabet load_letters_alphabet(const std::string& operand, const TextLetters& letters) {
  LettersAlphabet r;
  std::string bytes;
  const auto holds_letter = [&letters](std::string_view s) {
    for (std::size_t i = 0; i < s.size();)
      if (letters.of(utf8_next(s, i)).index >= 0) return true;
    return false;
  };
  if (!file_id(operand).exists && is_utf8(operand) && holds_letter(operand)) {
    r.from_file = false;
    bytes = operand;
  } else {
    TextReader reader;
    if (!text_open_read(reader, operand)) {
      r.fault = LettersAlphabetFault::unreadable;
      r.error = errno;
      return r;
    }
    for (int b; bytes.size() < kMostBytes && (b = text_get(reader)) != kTextEnd;) bytes.push_back(static_cast<char>(b));
    const int error = reader.error;
    text_close(reader);
    if (error != 0) {
      r.fault = LettersAlphabetFault::unreadable;
      r.error = error;
      return r;
    }
    if (bytes.ends_with('\n')) bytes.pop_back();
    if (!is_utf8(bytes)) {
      r.fault = LettersAlphabetFault::not_utf8;
      return r;
    }
  }
  std::vector<int> at(static_cast<std::size_t>(letters.size()), -1);  // letter -> position
  for (std::size_t i = 0; i < bytes.size();) {
    const int position = static_cast<int>(r.count++);
    const long c = utf8_next(bytes, i);
    const int x = letters.of(c).index;
    if (r.fault != LettersAlphabetFault::none) continue;
    r.position = position;
    r.character = utf8_of(c);
    if (x < 0) {
      r.fault = LettersAlphabetFault::not_a_letter;
    } else if (at[static_cast<std::size_t>(x)] >= 0) {
      r.fault = LettersAlphabetFault::repeated;
      r.first = at[static_cast<std::size_t>(x)];
    } else {
      at[static_cast<std::size_t>(x)] = position;
      r.order.push_back(x);
    }
  }
  if (r.fault == LettersAlphabetFault::none && r.count != static_cast<std::size_t>(letters.size()))
    r.fault = LettersAlphabetFault::count;
  if (r.fault != LettersAlphabetFault::none) r.order.clear();
  return r;
}

std::string letters_alphabet_fault_text(const LettersAlphabet& a, const TextLetters& letters) {
  const std::string n = std::to_string(letters.size());
  switch (a.fault) {
    case LettersAlphabetFault::not_utf8:
      return fill(tr("it is not UTF-8; an alphabet of %1 letters is given in UTF-8 (files of 32 code page 866 bytes "
                     "hold the 32 Russian letters only)"),
                  {n});
    case LettersAlphabetFault::count:
      return fill(tr("it holds %1 characters; an alphabet is the %2 letters %3, each once"),
                  {std::to_string(a.count), n, letters.note()});
    case LettersAlphabetFault::not_a_letter:
      return fill(tr("character %1 ('%2') is not a letter of the alphabet (%3)"),
                  {std::to_string(a.position + 1), a.character, letters.note()});
    case LettersAlphabetFault::repeated:
      return fill(tr("the letter %1 comes twice (characters %2 and %3); an alphabet is %4 different letters"),
                  {a.character, std::to_string(a.first + 1), std::to_string(a.position + 1), n});
    case LettersAlphabetFault::unreadable:
    case LettersAlphabetFault::none: break;
  }
  return {};
}

std::string alphabet_file_bytes(const AlphabetArray& alphabet) {
  std::string s;
  for (const std::uint8_t index : alphabet) s.push_back(static_cast<char>(letter_byte(index)));
  return s;
}

}  // namespace morvane::solver
