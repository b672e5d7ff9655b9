// Helpers shared by the unit tests: a clean state with the console on memory streams,
// scratch folders and files, and runs of the built binary with piped answers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp866.h"
#include "process.h"
#include "state.h"

namespace morvane::reference {}

namespace morvane::test {

namespace ref = morvane::reference;

// The code page 866 bytes of a UTF-8 text.
std::string cp(std::string_view utf8);

// A fresh scratch folder, removed with the object; the test runs inside it.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  std::string path;
  std::string old_cwd;
};

void write_file(const std::string& name, std::string_view bytes);
std::string read_file(const std::string& name);
bool file_exists(const std::string& name);

// State reset, answers taken from `answers`, everything printed kept in memory.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void answers(std::string_view text);  // what the user types
  std::string out();                    // what standard output received so far
  std::string err();                    // what the error stream received so far
  // Points g.source at a scratch file holding `text` and counts its letters.
  void open_source(std::string_view text);

  ScratchDir dir;
  std::string in_text;
  char* out_buf = nullptr;
  std::size_t out_len = 0;
  char* err_buf = nullptr;
  std::size_t err_len = 0;
};

// Letters drawn with the standard frequencies: text that looks like Russian to the
// letter statistics. The overload with a number starts a fixed generator of its own.
std::string russian_like(std::size_t n, std::mt19937& gen);
std::string russian_like(std::size_t n, unsigned draw);

// The 32 letters in an order drawn from gen.
std::string mixed_alphabet(std::mt19937& gen);

// Enciphers letter bytes by the rule of cipher_by_hand.h: plain index p under key index k
// becomes the byte at position (p + k) mod 32 of the alphabet.
std::string encipher(const std::string& letters, const std::string& key, const std::string& alphabet);

// The first `letters` letters of the bundled story (examples/plain.txt), enciphered under
// a key of key_len letters and a mixed alphabet, both drawn from a generator seeded with
// letters + key_len: real Russian prose for the statistics. The story has 5065 letters.
struct StoryCipher {
  std::string text;  // the ciphertext, letters only
  std::string key;   // the key word, letter bytes
};
StoryCipher story_cipher(std::size_t letters, int key_len);

// Letters drawn all alike from a fixed generator.
std::string uniform_letters(std::size_t n, unsigned draw);

// The inverse rule: a byte at position q under key index k gives the letter
// (q - k + 32) mod 32, a byte the alphabet lacks gives "_".
std::string decipher(const std::string& letters, const std::string& key, const std::string& alphabet);

// A deciphered result file: a CR LF after every 77th byte.
std::string in_lines(const std::string& bytes);

// The last word that the key search showed with its score, or empty: what the screen
// says was kept.
std::string last_printed_word(const std::string& out);

// The key word that mode d's search finds in the dictionary for the ciphertext and key
// length, as morvane-findkey reports it (empty when no word scores above 0).
std::string key_found(const std::string& cipher_file, int key_len, const std::string& dictionary);

// A fixed mixed alphabet: КЛЮЧ, then the other letters in order.
extern const std::string kMixed;

// The key word that the runs of mode d break their ciphertexts of, and a dictionary of
// five-letter words that holds it, neither first nor last.
extern const std::string kKey;
extern const std::string kDictionary;

// Answers as typed: each on a line of its own.
std::string answer_lines(const std::vector<std::string>& answers);

// Texts the program prints that many tests look for.
extern const std::string kEncodeDone;  // after enciphering
extern const std::string kDecodeDone;  // after deciphering
extern const std::string kSameFile;    // a result file that is the source

// What read_alph prints for an alphabet: each byte and a blank.
std::string echo_of(const std::string& alph);

// What the program reads of a text file: CRs dropped, nothing from the first Ctrl-Z on.
std::string as_read(const std::string& bytes);

// The letters of a text file as the program reads them.
std::string letters_of(const std::string& bytes);

// Each line feed as CR LF: a text file as the program writes it, or a text as a terminal
// with output processing shows it.
std::string with_crlf(const std::string& text);

// Two extended numbers with the same 80 bits.
bool same_bits(long double a, long double b);

}  // namespace morvane::test
