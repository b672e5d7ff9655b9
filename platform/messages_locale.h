// The user's locale for messages: the catalogue of translated messages (gettext, English
// as written in the code when no translation applies), where the catalogue is found, and
// the character set the terminal expects.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace morvane {

// The folder of the message catalogues: $MORVANE_LOCALE_DIR when it is set and not empty
// (the build tree's catalogues, before any install), else the installed locale folder.
std::string locale_dir();

// Takes the locale for messages and the character set from the environment (LC_ALL,
// LC_MESSAGES, LC_CTYPE, LANG, and LANGUAGE as gettext reads it) and opens the message
// catalogue `domain` under `locale_dir` (<dir>/<lang>/LC_MESSAGES/<domain>.mo). Every
// other category stays C: numbers, character classes, collation and dates behave alike
// in every locale. Call once, before any message is made.
void start_messages(const char* domain, const std::string& locale_dir);

// The message in the user's language: the catalogue's translation of `english`, or
// `english` itself. Literal arguments only, so that the catalogue tools find them.
const char* tr(const char* english);

// The form of a message that counts something for the number `n`: the catalogue's form
// for `n` in the user's language, or `one` for 1 and `many` for any other number.
// Literal arguments only.
const char* trn(const char* one, const char* many, unsigned long long n);

// The locale's character set as iconv names it ("UTF-8", "KOI8-R", ...); "UTF-8" for the
// C and POSIX locales, whose ASCII cannot show Russian letters.
std::string locale_charset();

// `pattern` with %1 .. %9 replaced by the arguments (%% is a %): a translation may put
// the parts of a message in another order.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> parts);

}  // namespace morvane
