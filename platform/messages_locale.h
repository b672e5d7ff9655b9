// The user's locale for messages: the catalogue of translated messages (gettext, English
// as written in the code when no translation applies) and the character set the terminal
// expects.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace morvane {

// Takes the locale from the environment (LANG, LC_ALL, LC_MESSAGES, LANGUAGE) and opens
// the message catalogue `domain` found under `locale_dir` (<dir>/<lang>/LC_MESSAGES/
// <domain>.mo). Call once, before any message is made.
void start_messages(const char* domain, const std::string& locale_dir);

// The message in the user's language: the catalogue's translation of `english`, or
// `english` itself. Literal arguments only, so that the catalogue tools find them.
const char* tr(const char* english);

// The locale's character set as iconv names it ("UTF-8", "KOI8-R", ...); "UTF-8" for the
// C and POSIX locales, whose ASCII cannot show Russian letters.
std::string locale_charset();

// `pattern` with %1 .. %9 replaced by the arguments (%% is a %): a translation may put
// the parts of a message in another order.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> parts);

}  // namespace morvane
