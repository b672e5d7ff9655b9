// The mixed alphabet as the solver reads and writes it. Read from a file (the 32 bytes of
// code page 866 capitals that modes e and k of morvane read, or 32 letters in any of the
// four encodings with an optional line end) or from the command line as a string of the
// 32 letters; written as morvane's 32 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/alphabet.h"
#include "solver/encoding.h"
#include "solver/text_letters.h"

namespace morvane::solver {

using AlphabetArray = AlphabetSymbols;  // position -> cipher letter index

enum class AlphabetFault { none, unreadable, too_short, too_long, not_a_letter, repeated, no_letter };

struct AlphabetLoad {
  AlphabetFault fault = AlphabetFault::none;
  bool from_file = true;            // read from a file; else the operand's own letters
  Encoding encoding = Encoding::cp866;  // the encoding its letters were read in
  int error = 0;                    // errno for unreadable
  std::size_t count = 0;            // characters read (too_short, too_long)
  int position = 0;                 // 0-based position of the offending character
  std::string character;            // that character in UTF-8 ("" when it is none)
  unsigned char byte = 0;           // its first byte
  int first = 0;                    // for repeated: where that letter came first
  AlphabetArray alphabet{};        // the letters (0 at an unknown position)
  // Positions given as unknown (x, _ or ?): false there. A partial alphabet keeps its
  // known letters and leaves the rest to the search.
  std::array<bool, kLetters> known = all_known();
  int unknown = 0;                  // how many positions are unknown
  static constexpr std::array<bool, kLetters> all_known() {
    std::array<bool, kLetters> k{};
    for (bool& b : k) b = true;
    return k;
  }
};

// True for the characters that mark an unknown position of a partial alphabet.
constexpr bool is_unknown_mark(long code) { return code == 'x' || code == 'X' || code == '_' || code == '?'; }

// Reads the alphabet named by `operand`. An operand that names an existing file is a
// file; otherwise an operand holding a Cyrillic letter is the alphabet itself, in UTF-8
// when it is well-formed UTF-8, else in `terminal` when that is a single-byte one of the
// four, else as a file's bytes are read; any other operand is a file that cannot be read.
AlphabetLoad load_alphabet(const std::string& operand, Encoding terminal);

// The alphabet in `bytes` (CR bytes already dropped). The 32 bytes of code page 866
// capitals are morvane's format, and what follows them is not read; x, _ or ? in place of
// a letter marks a position unknown (the 31 letters of an alphabet with one unknown
// position complete it). Otherwise the text
// is UTF-8 when it is well-formed and holds more than ASCII, its letters of either case,
// or else the single-byte encoding that reads the most of its bytes as capitals (code
// page 866 on a tie), its letters capitals; it holds 32 different letters and at most a
// line end after them. `preferred` names the single-byte encoding to try first.
AlphabetLoad read_alphabet_text(std::string_view bytes, std::optional<Encoding> preferred = std::nullopt);

// What is wrong with an alphabet that could be read, in words (UTF-8): which letter
// comes twice, which position holds no letter, how many it holds.
std::string alphabet_fault_text(const AlphabetLoad& a);

// An alphabet of any letters (the model's), read from the command line or from a file.
enum class LettersAlphabetFault { none, unreadable, not_utf8, count, not_a_letter, repeated };

struct LettersAlphabet {
  LettersAlphabetFault fault = LettersAlphabetFault::none;
  bool from_file = true;       // read from a file; else the operand's own letters
  int error = 0;               // errno for unreadable
  std::size_t count = 0;       // characters read (count)
  int position = 0;            // 0-based position of the offending character
  int first = 0;               // for repeated: where that letter came first
  std::string character;       // that character in UTF-8
  std::vector<int> order;      // position -> letter index, when `fault` is none
};

// Reads an alphabet of the n letters of `letters`, each once, either case, in UTF-8:
// the operand itself when it names no file and holds a letter, else the file it names
// (the letters and at most a line end). Code page 866 files of morvane's format hold the
// 32 Russian letters only, so a file that is not UTF-8 is refused as not_utf8.
LettersAlphabet load_letters_alphabet(const std::string& operand, const TextLetters& letters);

// What is wrong with an alphabet of `letters` that could be read, in words (UTF-8).
std::string letters_alphabet_fault_text(const LettersAlphabet& a, const TextLetters& letters);

// The 32 bytes of an alphabet file.
std::string alphabet_file_bytes(const AlphabetArray& alphabet);

}  // namespace morvane::solver
