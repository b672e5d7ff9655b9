// Key words, alphabet files, and the dictionary check of the key.
#include "solver/key_word.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include "platform/cp866.h"
#include "platform/textfile.h"
#include "solver/encoding.h"

#ifndef MORVANE_DICT_INSTALL_DIR
#define MORVANE_DICT_INSTALL_DIR "/usr/local/share/morvane"
#endif

namespace morvane::solver {

std::optional<std::vector<int>> parse_key_word(std::string_view word) {
  if (word.empty()) return std::nullopt;
  // UTF-8 first; bytes that are not UTF-8 letters are read as code page 866.
  if (is_utf8(word)) {
    std::vector<int> key;
    for (std::size_t i = 0; i < word.size();) {
      const LetterCase l = unicode_letter(utf8_next(word, i));
      if (l.index < 0) {
        key.clear();
        break;
      }
      key.push_back(l.index);
    }
    if (!key.empty()) return key;
  }
  std::vector<int> key;
  for (const char ch : word) {
    const LetterCase l = cp866_letter(static_cast<unsigned char>(ch));
    if (l.index < 0) return std::nullopt;
    key.push_back(l.index);
  }
  return key;
}

AlphabetLoad load_alphabet(const std::string& path) {
  AlphabetLoad r;
  TextReader reader;
  if (!text_open_read(reader, path)) {
    r.fault = AlphabetFault::unreadable;
    r.error = errno;
    return r;
  }
  std::string bytes;
  for (int b; bytes.size() < kLetters && (b = text_get(reader)) != kTextEnd;) bytes.push_back(static_cast<char>(b));
  const int error = reader.error;
  text_close(reader);
  if (error != 0) {
    r.fault = AlphabetFault::unreadable;
    r.error = error;
    return r;
  }
  r.bytes = bytes.size();
  if (bytes.size() < kLetters) {
    r.fault = AlphabetFault::too_short;
    return r;
  }
  std::array<int, kLetters> seen;
  seen.fill(-1);
  for (int q = 0; q < kLetters; ++q) {
    const auto b = static_cast<unsigned char>(bytes[static_cast<std::size_t>(q)]);
    r.position = q;
    r.byte = b;
    if (!is_letter(b)) {
      r.fault = AlphabetFault::not_a_letter;
      return r;
    }
    const int index = letter_index(b);
    if (seen[static_cast<std::size_t>(index)] >= 0) {
      r.fault = AlphabetFault::repeated;
      r.first = seen[static_cast<std::size_t>(index)];
      return r;
    }
    seen[static_cast<std::size_t>(index)] = q;
    r.alphabet[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(index);
  }
  return r;
}

std::string alphabet_file_bytes(const AlphabetArray& alphabet) {
  std::string s;
  for (const std::uint8_t index : alphabet) s.push_back(static_cast<char>(letter_byte(index)));
  return s;
}

void rotate(std::vector<int>& key, AlphabetArray& alphabet, int r) {
  r = ((r % kLetters) + kLetters) % kLetters;
  AlphabetArray rotated{};
  for (int q = 0; q < kLetters; ++q)
    rotated[static_cast<std::size_t>(q)] = alphabet[static_cast<std::size_t>((q + r) % kLetters)];
  alphabet = rotated;
  for (int& k : key) k = ((k - r) % kLetters + kLetters) % kLetters;
}

std::string find_dictionary(int length) {
  const std::string name = std::to_string(length) + ".";
  struct stat st {};
  if (const char* dir = std::getenv("MORVANE_DICT_DIR"); dir && *dir) {
    const std::string path = std::string(dir) + "/" + name;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  }
  const std::string path = std::string(MORVANE_DICT_INSTALL_DIR) + "/" + name;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  return {};
}

std::optional<std::vector<bool>> look_up(const std::string& dictionary, const std::vector<std::string>& words) {
  std::ifstream f(dictionary, std::ios::binary);
  if (!f) return std::nullopt;
  std::unordered_map<std::string, std::vector<std::size_t>> wanted;
  for (std::size_t i = 0; i < words.size(); ++i) wanted[words[i]].push_back(i);
  std::vector<bool> found(words.size(), false);
  for (std::string line; std::getline(f, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const auto it = wanted.find(line); it != wanted.end())
      for (const std::size_t i : it->second) found[i] = true;
  }
  if (f.bad()) return std::nullopt;
  return found;
}

std::vector<std::vector<int>> dictionary_keys(const std::string& dictionary, int length) {
  std::ifstream f(dictionary, std::ios::binary);
  std::vector<std::vector<int>> keys;
  std::vector<int> key;
  for (std::string line; f && std::getline(f, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (static_cast<int>(line.size()) != length) continue;
    key.clear();
    for (const char ch : line)
      if (const auto b = static_cast<unsigned char>(ch); is_letter(b)) key.push_back(letter_index(b));
    if (static_cast<int>(key.size()) == length) keys.push_back(key);
  }
  if (f.bad()) keys.clear();
  return keys;
}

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
        for (const int k : keys[i]) w.push_back(static_cast<char>(letter_byte((k - shift + kLetters) % kLetters)));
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
