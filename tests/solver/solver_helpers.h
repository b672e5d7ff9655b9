// What the tests of morvane-solve share: runs of the built binary with the test model and
// dictionaries, ciphertexts made with the cipher rule written out (layout and case kept),
// slices of the fortunes-ru prose, and checks of a folder for files left behind.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "test_util.h"

namespace morvane::test::solver {

// The built binary, the model and the dictionaries the tests use.
const char* binary();
std::string model_path();
std::string dict_dir();
// The fortunes-ru prose in code page 866 capitals; empty when it was not built.
std::string corpus_path();

// True when the model file is there (the tests that load it skip without it).
bool have_model();

// Runs morvane-solve with the test dictionaries in $MORVANE_DICT_DIR and, unless the
// arguments name one, the test model.
RunResult solve(std::vector<std::string> args, std::string_view input = {},
                std::map<std::string, std::string> env = {});

// A key of letter indices from a word of code page 866 capitals.
std::vector<int> key_of(const std::string& cp866_word);

// Enciphers the letters of a code page 866 text (capitals, small letters, Ё as Е) under
// the rule p -> alphabet[(p + k) mod 32], each letter keeping its case and every other
// byte kept where it is. `alphabet` holds 32 letter bytes 0x80..0x9F.
std::string encipher_layout(const std::string& text, const std::string& key, const std::string& alphabet);

// The same text with Ё and ё written as Е and е: what deciphering gives back.
std::string fold_yo(const std::string& cp866_text);

// The letter bytes (0x80..0x9F) of a code page 866 text of capitals.
std::string capitals_of(const std::string& text);

// The first `letters` letters of the prose from byte `offset` on (from a line start),
// with their blanks, punctuation and line ends.
std::string prose_slice(std::size_t offset, std::size_t letters);

// A word of `length` letters drawn from the dictionary of that length.
std::string dictionary_word(int length, std::mt19937& gen);

// How many of the letters of `got` equal those of `want`, position by position, as a share.
double share_right(const std::string& got, const std::string& want);

// The names in the current folder other than those listed.
std::vector<std::string> other_files(const std::vector<std::string>& known);

// Enciphers plain.txt into cipher.txt (--encipher and `encipher`), then breaks cipher.txt
// into back.txt with `solve_args`, --json and --no-plain; the break's run (its status 99
// when the enciphering failed).
RunResult encipher_then_break(const std::vector<std::string>& encipher, const std::vector<std::string>& solve_args);

// A run refused as the program words a refusal: status `status`, one line on the error
// stream "morvane-solve: ..." holding `message` (and the --help hint after a usage
// error), nothing on standard output.
void expect_refused(const RunResult& r, int status, const std::string& message);

}  // namespace morvane::test::solver
