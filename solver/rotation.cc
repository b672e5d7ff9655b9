// Choosing the rotation shown.
#include "solver/rotation.h"

#include <optional>
#include <utility>

#include "base/letters.h"
#include "solver/dictionary.h"

namespace morvane::solver {
namespace {

std::string rotated_word(const std::vector<int>& key, std::size_t from, std::size_t to, int shift) {
  std::string w;
  for (std::size_t i = from; i < to; ++i)
    w.push_back(static_cast<char>(letter_byte(rotated_key_letter<kLetters>(key[i], shift))));
  return w;
}

// The first rotation (from 0 up) and the place where the key splits into two dictionary
// words, the earlier place first; nothing when none does or a dictionary is missing.
std::optional<std::pair<int, int>> two_words(const std::vector<int>& key, int turns) {
  const int length = static_cast<int>(key.size());
  std::optional<std::pair<int, int>> best;
  for (int split = kMinSplitWord; split + kMinSplitWord <= length; ++split) {
    const std::string first = find_dictionary(split), second = find_dictionary(length - split);
    if (first.empty() || second.empty()) continue;
    std::vector<std::string> heads, tails;
    for (int shift = 0; shift < turns; ++shift) {
      heads.push_back(rotated_word(key, 0, static_cast<std::size_t>(split), shift));
      tails.push_back(rotated_word(key, static_cast<std::size_t>(split), key.size(), shift));
    }
    const auto head_found = look_up(first, heads), tail_found = look_up(second, tails);
    if (!head_found || !tail_found) continue;
    for (int shift = 0; shift < turns; ++shift)
      if ((*head_found)[static_cast<std::size_t>(shift)] && (*tail_found)[static_cast<std::size_t>(shift)]) {
        if (!best || shift < best->first) best = std::pair{shift, split};
        break;
      }
  }
  return best;
}

// Shows the key as two words where it reads as two.
void read_as_two_words(Rotation& r, const std::vector<int>& key, int turns) {
  if (const auto two = two_words(key, turns)) {
    r.shift = two->first;
    r.split = two->second;
    r.found = DictionaryFound::found;
  }
}

}  // namespace

std::vector<Rotation> choose_rotations(const std::vector<std::vector<int>>& keys, int turns) {
  std::vector<Rotation> rotations(keys.size());
  std::vector<bool> done(keys.size(), false);
  for (std::size_t first = 0; first < keys.size(); ++first) {
    if (done[first]) continue;
    // Every key of this length, and the rotated words of each.
    const std::size_t length = keys[first].size();
    std::vector<std::size_t> group;
    std::vector<std::string> words;
    for (std::size_t i = first; i < keys.size(); ++i) {
      if (keys[i].size() != length) continue;
      done[i] = true;
      group.push_back(i);
      for (int shift = 0; shift < turns; ++shift) {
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
      r.turns = turns;
      if (dictionary.empty()) {
        r.found = DictionaryFound::no_dictionary;
        read_as_two_words(r, keys[group[g]], turns);
        continue;
      }
      if (!found) {
        r.found = DictionaryFound::unreadable;
        continue;
      }
      r.found = DictionaryFound::not_found;
      for (int shift = turns - 1; shift >= 0; --shift) {
        if (!(*found)[g * static_cast<std::size_t>(turns) + static_cast<std::size_t>(shift)]) continue;
        ++r.words_found;
        r.shift = shift;
        r.found = DictionaryFound::found;
      }
      if (r.found == DictionaryFound::not_found) read_as_two_words(r, keys[group[g]], turns);
    }
  }
  return rotations;
}

}  // namespace morvane::solver
