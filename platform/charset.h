// Character sets through the C library's iconv: text converted from one to another with
// a stated fallback for what the target lacks, the code points of a single-byte
// character set's 256 bytes, and the character set of the user's locale.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// `text` converted from character set `from` to `to` (iconv's names). A character that
// `to` lacks is transliterated where iconv knows a look-alike and becomes '?' otherwise;
// a byte malformed in `from` becomes '?'. Nothing when iconv knows either name not.
std::optional<std::string> convert_charset(std::string_view text, const char* from, const char* to);

// The code point of each of the 256 bytes of the single-byte character set `name`, -1
// for a byte that stands for no character; nothing when iconv does not know the set.
std::optional<std::array<long, 256>> single_byte_charset(const char* name);

// The character set of the environment's locale (LC_ALL, LC_CTYPE, LANG), as iconv names
// it, read without changing the program's locale; "UTF-8" for the C and POSIX locales,
// whose ASCII cannot show Russian letters.
std::string environment_charset();

}  // namespace morvane
