// The alphabet-recovery screen: the table of position probabilities, its listing on
// request, the alphabet found, shown and saved.
#pragma once

namespace morvane {

inline constexpr char kAlphabetFile[] = "alph_our.txt";

// Fills g.pk_table, shows it on request, puts the alphabet found into g.cipher_alph and
// saves it in alph_our.txt.
void findalpha();

}  // namespace morvane
