// The message catalogue and the locale's character set.
#include "platform/messages_locale.h"

#include <langinfo.h>
#include <libintl.h>

#include <clocale>
#include <cstring>

namespace morvane {

namespace {
const char* g_domain = nullptr;
}

void start_messages(const char* domain, const std::string& locale_dir) {
  std::setlocale(LC_ALL, "");
  // Numbers are written and read the C way whatever the locale (JSON, CSV, the summary).
  std::setlocale(LC_NUMERIC, "C");
  bindtextdomain(domain, locale_dir.c_str());
  // The catalogue's texts come as UTF-8; the messages are converted to the terminal's
  // character set where they are written.
  bind_textdomain_codeset(domain, "UTF-8");
  g_domain = domain;
}

const char* tr(const char* english) { return g_domain ? dgettext(g_domain, english) : english; }

std::string locale_charset() {
  const char* set = nl_langinfo(CODESET);
  if (!set || !*set || std::strcmp(set, "ANSI_X3.4-1968") == 0 || std::strcmp(set, "ASCII") == 0) return "UTF-8";
  return set;
}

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
