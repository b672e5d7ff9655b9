// The cipher of a run that enciphers or deciphers with a known key: the key read for the
// cipher's rule (letters, or Gronsfeld's digits), the two alphabets of its tableau, and a
// Quagmire's indicator, the letters its key shows in the column under the first letter of
// the plaintext alphabet.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/periodic.h"
#include "solver/text_letters.h"

namespace morvane::solver {

// The most letters a key of --encipher and --decipher may have.
inline constexpr int kMaxTransformKey = 64;

// The cipher --encipher and --decipher use when --cipher names none.
inline constexpr CipherKind kDefaultTransformCipher = CipherKind::quagmire2;

enum class KeyFault {
  none,
  not_letters,         // empty, or a character that is neither a letter nor (for Gronsfeld) a digit
  digits_for_letters,  // digits in the key of a cipher whose key is letters
  letters_for_digits,  // letters in a Gronsfeld key
  too_long,            // more than kMaxTransformKey letters
};

struct KeyRead {
  KeyFault fault = KeyFault::none;
  std::vector<int> key;     // the shifts, one a key letter
  std::size_t length = 0;   // the letters or digits read (for too_long)
};

// The key of `word` for `rule`: the digits 0..9 of a Gronsfeld key (digit d shifts by d),
// else letters of `letters` as TextLetters::word reads them (the first letter of the
// alphabet shifts by 0).
KeyRead read_key(const CipherRule& rule, std::string_view word, const TextLetters& letters = russian_letters());

// The names of every cipher, "vigenere, beaufort, ...", and "auto", for messages.
std::string cipher_names();

// True for the ciphers whose key an indicator can name: the Quagmires.
bool has_indicator(const CipherRule& rule);

// The tableau of `rule` from the alphabets given: the plaintext alphabet where the rule
// keys it, the ciphertext one where it keys that, the one alphabet of Quagmire III on both
// sides; the straight alphabet of n letters everywhere else.
Tableau tableau_for(const CipherRule& rule, const std::optional<LetterOrder>& plain,
                    const std::optional<LetterOrder>& cipher, int n);

// The indicator of a Quagmire key: for each key letter, the cipher letter that plain
// letter Kp[0] becomes under it (Kc[k]; for Quagmire I the straight letter k itself).
std::vector<int> indicator_of_key(const CipherRule& rule, const Tableau& t, const std::vector<int>& key);

// The key whose indicator is `indicator`: the inverse of indicator_of_key.
std::vector<int> key_of_indicator(const CipherRule& rule, const Tableau& t, const std::vector<int>& indicator);

// Why the key `word` (given with `option`) cannot serve `rule`, as a message naming the
// letters of `letters`; empty when it can.
std::string key_fault_text(const CipherRule& rule, const std::string& option, const std::string& word, const KeyRead& r,
                           const TextLetters& letters = russian_letters());

}  // namespace morvane::solver
