// Telling a keyword alphabet and its word.
#include "solver/keyword_alphabet.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/key_word.h"
#include "base/letters.h"
#include "solver/dictionary.h"

namespace morvane::solver {

std::vector<KeywordHead> keyword_heads(const AlphabetSymbols& alphabet, int longest) {
  std::vector<KeywordHead> heads;
  for (int turn = 0; turn < kLetters; ++turn) {
    std::array<int, kLetters> s{};
    for (int q = 0; q < kLetters; ++q) s[static_cast<std::size_t>(q)] = alphabet[static_cast<std::size_t>((q + turn) % kLetters)];
    // The tail after the head runs in the straight order: the shortest head that leaves one.
    int head = kLetters - 1;
    while (head > 0 && s[static_cast<std::size_t>(head - 1)] < s[static_cast<std::size_t>(head)]) --head;
    // A longer head leaves a tail in order too, as long as the head's letters end before it.
    for (int m = std::max(head, kMinKeywordLetters); m <= longest && m < kLetters; ++m)
      heads.push_back({turn, std::vector<int>(s.begin(), s.begin() + m)});
  }
  return heads;
}

std::optional<KeywordAlphabet> keyword_alphabet_word(const AlphabetSymbols& alphabet) {
  const std::vector<KeywordHead> heads = keyword_heads(alphabet, kMaxKeyLen);
  if (heads.empty()) return std::nullopt;
  std::map<std::vector<int>, int> wanted;  // a head's letters -> its turn
  std::size_t shortest = kLetters;
  for (const KeywordHead& h : heads) {
    wanted.emplace(h.letters, h.turn);
    shortest = std::min(shortest, h.letters.size());
  }
  std::optional<KeywordAlphabet> best;
  std::size_t best_letters = 0;
  // A word of n letters has at most n distinct ones: only the dictionaries of heads' lengths on.
  for (int length = static_cast<int>(shortest); length <= kMaxKeyLen; ++length) {
    const std::string dictionary = find_dictionary(length);
    if (dictionary.empty()) continue;
    for (const std::vector<int>& word : dictionary_keys(dictionary, length)) {
      std::vector<int> letters;
      std::array<bool, kLetters> seen{};
      for (const int x : word)
        if (!seen[static_cast<std::size_t>(x)]) {
          seen[static_cast<std::size_t>(x)] = true;
          letters.push_back(x);
        }
      if (letters.size() <= best_letters) continue;
      const auto it = wanted.find(letters);
      if (it == wanted.end()) continue;
      std::string bytes;
      for (const int x : word) bytes.push_back(static_cast<char>(letter_byte(x)));
      best = KeywordAlphabet{bytes, it->second};
      best_letters = letters.size();
    }
  }
  return best;
}

}  // namespace morvane::solver
