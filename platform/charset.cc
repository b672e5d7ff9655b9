// Conversions through iconv, and the locale's character set.
#include "platform/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>

namespace morvane {

namespace {

// One iconv descriptor, closed when it goes.
struct Converter {
  iconv_t cd;
  Converter(const char* from, const char* to) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

}  // namespace

std::optional<std::string> convert_charset(std::string_view text, const char* from, const char* to) {
  const std::string target = std::string(to) + "//TRANSLIT";
  Converter c(from, target.c_str());
  if (!c.ok()) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 2 + 16);
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char buf[4096];
  while (in_left > 0) {
    char* o = buf;
    std::size_t o_left = sizeof buf;
    const std::size_t r = iconv(c.cd, &in, &in_left, &o, &o_left);
    out.append(buf, sizeof buf - o_left);
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // A malformed or cut sequence, or a character with no look-alike: one '?' for it.
    out.push_back('?');
    ++in;
    --in_left;
    // The rest of a malformed multibyte sequence is skipped with it.
    while (in_left > 0 && std::strcmp(from, "UTF-8") == 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
      ++in;
      --in_left;
    }
  }
  return out;
}

std::optional<std::array<long, 256>> single_byte_charset(const char* name) {
  Converter c(name, "UTF-32LE");
  if (!c.ok()) return std::nullopt;
  std::array<long, 256> table{};
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    unsigned char code[8]{};
    char* in = &byte;
    std::size_t in_left = 1;
    char* o = reinterpret_cast<char*>(code);
    std::size_t o_left = sizeof code;
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = iconv(c.cd, &in, &in_left, &o, &o_left);
    table[static_cast<std::size_t>(b)] =
        r == static_cast<std::size_t>(-1) || o_left != sizeof code - 4
            ? -1
            : static_cast<long>(code[0] | code[1] << 8 | code[2] << 16 | static_cast<unsigned long>(code[3]) << 24);
  }
  return table;
}

std::string environment_charset() {
  const locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return "UTF-8";
  std::string set;
  if (const char* s = nl_langinfo_l(CODESET, loc)) set = s;
  freelocale(loc);
  if (set.empty() || set == "ANSI_X3.4-1968" || set == "ASCII") return "UTF-8";
  return set;
}

}  // namespace morvane
