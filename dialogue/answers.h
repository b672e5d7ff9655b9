// Typed answers that the stages need: each is asked again until it is usable, and the
// end of input, which leaves the question unanswered, ends the run.
#pragma once

#include <string>

namespace morvane {

// A number from lo to hi; other answers print `retry` and are read again.
long long ask_number(long long lo, long long hi, const char* retry);

// A key word of exactly g.key_len capital letters, into g.key_buf; other words print
// `retry` (with the key length for its "%d") and are read again.
void ask_key_word(const char* retry);

// One blank-delimited word, such as a file name, as the bytes typed.
std::string ask_word();

}  // namespace morvane
