// Key words and alphabets given by the user, and the rotation of a solution shown: of the
// 32 rotations that decipher alike, the one whose key word is in the dictionary.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/letters.h"

namespace morvane::solver {

using AlphabetArray = std::array<std::uint8_t, kLetters>;  // position -> cipher letter index

// The letter indices of a key word in UTF-8 or code page 866, either case, Ё as Е;
// nothing when it is empty or holds anything but letters.
std::optional<std::vector<int>> parse_key_word(std::string_view word);

enum class AlphabetFault { none, unreadable, too_short, not_a_letter, repeated };

struct AlphabetLoad {
  AlphabetFault fault = AlphabetFault::none;
  int error = 0;            // errno for unreadable
  std::size_t bytes = 0;    // bytes read (too_short)
  int position = 0;         // 0-based position of the offending byte
  unsigned char byte = 0;   // that byte
  int first = 0;            // for repeated: where that letter came first
  AlphabetArray alphabet{};
};

// Reads an alphabet file as modes e and k of morvane do: CR bytes dropped, Ctrl-Z ends it,
// the first 32 bytes are the alphabet; they must be 32 different capitals А..Я.
AlphabetLoad load_alphabet(const std::string& path);

// The 32 bytes of an alphabet file.
std::string alphabet_file_bytes(const AlphabetArray& alphabet);

// The key and alphabet rotated by r: the alphabet read from position r on, every key
// letter less r; they decipher exactly as the unrotated pair.
void rotate(std::vector<int>& key, AlphabetArray& alphabet, int r);

enum class DictionaryFound { not_checked, found, not_found, no_dictionary, unreadable };

// The dictionary of words of `length` letters: "<length>." in $MORVANE_DICT_DIR, then in
// the installed data folder; empty when neither holds one.
std::string find_dictionary(int length);

// Which of `words` (code page 866 capitals) the dictionary file holds, one flag a word;
// nothing when the file cannot be read.
std::optional<std::vector<bool>> look_up(const std::string& dictionary, const std::vector<std::string>& words);

// The words of the dictionary `dictionary` as keys (letter indices), for the search to
// try: lines of code page 866 capitals of `length` letters; other lines are passed over.
// Empty when the file cannot be read.
std::vector<std::vector<int>> dictionary_keys(const std::string& dictionary, int length);

struct Rotation {
  int shift = 0;                    // the r of rotate() that gives the rotation shown (0..31)
  DictionaryFound found = DictionaryFound::not_checked;
  int words_found = 0;              // rotations whose word the dictionary holds
  std::string dictionary;           // the file looked in
};

// The rotation to show for each key: the first (from 0 up) whose word is in the dictionary
// of the key's length, else 0. Each dictionary is read once for all the keys of its length.
std::vector<Rotation> choose_rotations(const std::vector<std::vector<int>>& keys);

}  // namespace morvane::solver
