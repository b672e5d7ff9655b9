// Code page 866: the byte table of its upper half, conversion to and from UTF-8,
// and the `_cp` literal that turns a UTF-8 text in the source into its code page 866
// bytes at compile time, so the Russian texts stay readable where they are written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// Unicode code points of the bytes 0x80..0xFF of code page 866.
inline constexpr std::array<char16_t, 128> kCp866Upper = {
    // 80..8F  А Б В Г Д Е Ж З И Й К Л М Н О П
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    // 90..9F  Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // A0..AF  а б в г д е ж з и й к л м н о п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // B0..BF  ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // C0..CF  └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // D0..DF  ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0..EF  р с т у ф х ц ч ш щ ъ ы ь э ю я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // F0..FF  Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ (no-break space)
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
static_assert(kCp866Upper[0x00] == u'А' && kCp866Upper[0x1F] == u'Я');
static_assert(kCp866Upper[0x70] == u'Ё' && kCp866Upper[0x7B] == u'√');

// The code page 866 byte of a code point, or -1 when the code page lacks it.
constexpr int cp866_byte(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (std::size_t i = 0; i < kCp866Upper.size(); ++i)
    if (kCp866Upper[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns -1 for a malformed one.
constexpr long utf8_next(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0 || b0 > 0xF4) return -1;
  long c = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return -1;
    c = (c << 6) | (b & 0x3F);
    ++i;
  }
  const long min_for_len[] = {0, 0x80, 0x800, 0x10000};
  if (c < min_for_len[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

// True when s is well-formed UTF-8.
constexpr bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();)
    if (utf8_next(s, i) < 0) return false;
  return true;
}

// Converts UTF-8 to code page 866; a character that the code page lacks becomes '?'.
std::string utf8_to_cp866(std::string_view s);

// Appends code point c (at most U+10FFFF) as UTF-8, in one to four bytes.
void put_utf8(std::string& out, char32_t c);

// Converts code page 866 bytes to UTF-8 (bytes below 0x80 pass unchanged).
std::string cp866_to_utf8(std::string_view s);

// A UTF-8 string literal held as a template argument.
template <std::size_t N>
struct Utf8Text {
  char s[N]{};
  consteval Utf8Text(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = text[i];
  }
  consteval std::size_t cp866_size() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < N;) {
      utf8_next(std::string_view(s, N - 1), i);
      ++n;
    }
    return n;
  }
};

// The code page 866 bytes of T, with a terminating zero.
template <Utf8Text T>
consteval auto cp866_array() {
  std::array<char, T.cp866_size() + 1> out{};
  const std::string_view text(T.s, sizeof(T.s) - 1);
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    const long c = utf8_next(text, i);
    const int b = c < 0 ? -1 : cp866_byte(static_cast<char32_t>(c));
    if (b < 0) throw "text holds a character that code page 866 lacks";
    out[n++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Text T>
inline constexpr auto kCp866Text = cp866_array<T>();

// "Текст"_cp is the zero-terminated code page 866 form of the UTF-8 literal.
template <Utf8Text T>
constexpr const char* operator""_cp() {
  return kCp866Text<T>.data();
}

static_assert(std::string_view("АЯ √"_cp) == "\x80\x9F \xFB");

}  // namespace morvane
