// Letters and characters in code page 866 and UTF-8.
#include "solver/encoding.h"

#include <algorithm>
#include <cctype>

#include "base/letters.h"
#include "platform/cp866.h"

namespace morvane::solver {

namespace {
constexpr int kYo = 5;  // Е: where Ё is folded
}

std::optional<Encoding> parse_encoding(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (n == "cp866" || n == "866" || n == "ibm866" || n == "cp-866") return Encoding::cp866;
  if (n == "utf8" || n == "utf-8") return Encoding::utf8;
  return std::nullopt;
}

const char* encoding_name(Encoding e) { return e == Encoding::utf8 ? "utf8" : "cp866"; }

LetterCase cp866_letter(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return {b - 0x80, true};
  if (b >= 0xA0 && b <= 0xAF) return {b - 0xA0, false};
  if (b >= 0xE0 && b <= 0xEF) return {b - 0xE0 + 16, false};
  if (b == 0xF0) return {kYo, true};
  if (b == 0xF1) return {kYo, false};
  return {};
}

LetterCase unicode_letter(long c) {
  if (c >= 0x410 && c <= 0x42F) return {static_cast<int>(c - 0x410), true};
  if (c >= 0x430 && c <= 0x44F) return {static_cast<int>(c - 0x430), false};
  if (c == 0x401) return {kYo, true};
  if (c == 0x451) return {kYo, false};
  return {};
}

void put_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void put_letter(std::string& out, int index, bool upper, Encoding e) {
  if (e == Encoding::utf8) {
    put_utf8(out, static_cast<char32_t>((upper ? 0x410 : 0x430) + index));
  } else if (upper) {
    out.push_back(static_cast<char>(0x80 + index));
  } else {
    out.push_back(static_cast<char>(index < 16 ? 0xA0 + index : 0xE0 + index - 16));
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
