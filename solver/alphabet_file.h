// Alphabet files as the solver reads and writes them: the 32 bytes that modes e and k of
// morvane read, checked to be 32 different capitals.
#pragma once

#include <cstddef>
#include <string>

#include "base/alphabet.h"

namespace morvane::solver {

using AlphabetArray = AlphabetSymbols;  // position -> cipher letter index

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

}  // namespace morvane::solver
