// Choosing the rotation shown.
#include "solver/rotation.h"

#include <optional>

#include "base/letters.h"
#include "solver/dictionary.h"

namespace morvane::solver {

std::vector<Rotation> choose_rotations(const std::vector<std::vector<int>>& keys) {
  std::vector<Rotation> rotations(keys.size());
  std::vector<bool> done(keys.size(), false);
  for (std::size_t first = 0; first < keys.size(); ++first) {
    if (done[first]) continue;
    // Every key of this length, and the 32 rotated words of each.
    const std::size_t length = keys[first].size();
    std::vector<std::size_t> group;
    std::vector<std::string> words;
    for (std::size_t i = first; i < keys.size(); ++i) {
      if (keys[i].size() != length) continue;
      done[i] = true;
      group.push_back(i);
      for (int shift = 0; shift < kLetters; ++shift) {
        std::string w;
        for (const int k : keys[i]) w.push_back(static_cast<char>(letter_byte(rotated_key_letter<kLetters>(k, shift))));
        words.push_back(w);
      }
    }
    const std::string dictionary = find_dictionary(static_cast<int>(length));
    std::optional<std::vector<bool>> found;
    if (!dictionary.empty()) found = look_up(dictionary, words);
    for (std::size_t g = 0; g < group.size(); ++g) {
      Rotation& r = rotations[group[g]];
      r.dictionary = dictionary;
      if (dictionary.empty()) {
        r.found = DictionaryFound::no_dictionary;
        continue;
      }
      if (!found) {
        r.found = DictionaryFound::unreadable;
        continue;
      }
      r.found = DictionaryFound::not_found;
      for (int shift = kLetters - 1; shift >= 0; --shift) {
        if (!(*found)[g * kLetters + static_cast<std::size_t>(shift)]) continue;
        ++r.words_found;
        r.shift = shift;
        r.found = DictionaryFound::found;
      }
    }
  }
  return rotations;
}

}  // namespace morvane::solver
