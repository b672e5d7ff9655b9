// The message catalogue and the locale's character set.
#include "platform/messages_locale.h"

#include <langinfo.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#ifndef MORVANE_LOCALE_INSTALL_DIR
#define MORVANE_LOCALE_INSTALL_DIR "/usr/local/share/locale"
#endif

namespace morvane {

namespace {
const char* g_domain = nullptr;
// The character set of the user's LC_CTYPE, taken before LC_CTYPE goes back to C.
std::string g_charset;

std::string current_charset() {
  const char* set = nl_langinfo(CODESET);
  if (!set || !*set || std::strcmp(set, "ANSI_X3.4-1968") == 0 || std::strcmp(set, "ASCII") == 0) return "UTF-8";
  return set;
}
}  // namespace

std::string locale_dir() {
  if (const char* dir = std::getenv("MORVANE_LOCALE_DIR"); dir && *dir) return dir;
  return MORVANE_LOCALE_INSTALL_DIR;
}

void start_messages(const char* domain, const std::string& locale_dir) {
  // Only the language of the messages and the character set come from the environment.
  // The rest stays C: numbers are written and read the C way (JSON, CSV, the summary),
  // and a locale's character classes (tolower of 'I' under a Turkish locale, isalpha of
  // a KOI8-R byte) never reach the parsing of options or texts.
  std::setlocale(LC_CTYPE, "");
  g_charset = current_charset();
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "C");
  bindtextdomain(domain, locale_dir.c_str());
  // The catalogue's texts, and the C library's own (strerror), come as UTF-8 whatever
  // LC_CTYPE is; the messages are converted to the terminal's character set where they
  // are written.
  bind_textdomain_codeset(domain, "UTF-8");
  bind_textdomain_codeset("libc", "UTF-8");
  g_domain = domain;
}

const char* tr(const char* english) { return g_domain ? dgettext(g_domain, english) : english; }

const char* trn(const char* one, const char* many, unsigned long long n) {
  static_assert(sizeof(unsigned long) == sizeof(unsigned long long), "gettext counts in unsigned long");
  if (!g_domain) return n == 1 ? one : many;
  return dngettext(g_domain, one, many, static_cast<unsigned long>(n));
}

std::string locale_charset() { return g_charset.empty() ? current_charset() : g_charset; }

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> parts) {
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      const char d = pattern[i + 1];
      if (d == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (d >= '1' && d <= '9' && static_cast<std::size_t>(d - '1') < parts.size()) {
        out += *(parts.begin() + (d - '1'));
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace morvane
