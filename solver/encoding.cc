// Letters and characters in the four encodings.
#include "solver/encoding.h"

#include <algorithm>

#include "base/letter_code.h"
#include "platform/charset.h"
#include "platform/cp866.h"

namespace morvane::solver {

namespace {

std::string lower(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return n;
}

ByteTable build(Encoding e) {
  ByteTable t;
  if (e == Encoding::cp866 || e == Encoding::utf8) {
    for (int b = 0; b < 256; ++b) t.code[static_cast<std::size_t>(b)] = b < 0x80 ? b : kCp866Upper[static_cast<std::size_t>(b - 0x80)];
  } else if (const auto codes = single_byte_charset(iconv_name(e))) {
    t.code = *codes;
  } else {
    // Without the C library's conversion modules only ASCII is known.
    for (int b = 0; b < 256; ++b) t.code[static_cast<std::size_t>(b)] = b < 0x80 ? b : -1;
  }
  for (int b = 255; b >= 0; --b) {
    const long c = t.code[static_cast<std::size_t>(b)];
    t.letter[static_cast<std::size_t>(b)] = unicode_letter(c);
    if (c >= 0) t.back[c] = b;
  }
  return t;
}

}  // namespace

std::optional<Encoding> parse_encoding(std::string_view name) {
  const std::string n = lower(name);
  if (n == "cp866" || n == "866" || n == "ibm866" || n == "cp-866") return Encoding::cp866;
  if (n == "utf8" || n == "utf-8") return Encoding::utf8;
  if (n == "cp1251" || n == "windows-1251" || n == "1251" || n == "cp-1251") return Encoding::cp1251;
  if (n == "koi8-r" || n == "koi8r") return Encoding::koi8r;
  return std::nullopt;
}

std::optional<Encoding> encoding_of_charset(std::string_view charset) {
  const std::string n = lower(charset);
  if (n == "utf-8" || n == "utf8") return Encoding::utf8;
  if (n == "cp1251" || n == "windows-1251") return Encoding::cp1251;
  if (n == "koi8-r") return Encoding::koi8r;
  if (n == "cp866" || n == "ibm866") return Encoding::cp866;
  return std::nullopt;
}

const char* encoding_name(Encoding e) {
  switch (e) {
    case Encoding::utf8: return "utf-8";
    case Encoding::cp1251: return "cp1251";
    case Encoding::koi8r: return "koi8-r";
    case Encoding::cp866: break;
  }
  return "cp866";
}

const char* iconv_name(Encoding e) {
  switch (e) {
    case Encoding::utf8: return "UTF-8";
    case Encoding::cp1251: return "CP1251";
    case Encoding::koi8r: return "KOI8-R";
    case Encoding::cp866: break;
  }
  return "CP866";
}

const ByteTable& byte_table(Encoding e) {
  static const ByteTable tables[] = {build(Encoding::cp866), build(Encoding::cp1251), build(Encoding::koi8r)};
  return tables[e == Encoding::cp1251 ? 1 : e == Encoding::koi8r ? 2 : 0];
}

void put_letter(std::string& out, int index, bool upper, Encoding e) {
  if (e == Encoding::utf8) {
    put_utf8(out, unicode_of_letter(index, upper));
  } else if (e == Encoding::cp866) {
    out.push_back(static_cast<char>(cp866_of_letter(index, upper)));
  } else {
    // Every one of the four holds all 32 letters in both cases.
    static const auto letter_bytes = [] {
      std::array<std::array<char, 2 * kLetters>, 2> bytes{};
      for (int k = 0; k < 2; ++k) {
        const ByteTable& t = byte_table(k == 0 ? Encoding::cp1251 : Encoding::koi8r);
        for (int i = 0; i < 2 * kLetters; ++i)
          bytes[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] =
              static_cast<char>(t.byte_of(unicode_of_letter(i % kLetters, i < kLetters)));
      }
      return bytes;
    }();
    out.push_back(letter_bytes[e == Encoding::cp1251 ? 0 : 1][static_cast<std::size_t>(index + (upper ? 0 : kLetters))]);
  }
}

void put_character(std::string& out, long c, Encoding e) {
  if (e == Encoding::utf8) {
    put_utf8(out, c < 0 ? 0xFFFD : static_cast<char32_t>(c));
    return;
  }
  const int b = c < 0 ? -1 : c < 0x80 ? static_cast<int>(c) : byte_table(e).byte_of(c);
  out.push_back(b < 0 ? '?' : static_cast<char>(b));
}

std::string letters_text(const std::uint8_t* indices, std::size_t n, Encoding e) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) put_letter(s, indices[i], true, e);
  return s;
}

}  // namespace morvane::solver
