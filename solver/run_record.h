// The record of one solver run: every figure the report page, the --json summary and the
// text summary show, held once, in the engine's and the key word module's own types, so
// that the page and the JSON are rendered from the same values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/letters.h"
#include "ngram/solver.h"
#include "solver/key_word.h"

namespace morvane::solver {

// A position of the alphabet is unsure when swapping its letter with the best rival
// costs less than this many nats over the whole sample searched (confidence times
// letters_used): the two decipherments are then less than about 20 to 1 apart.
inline constexpr double kUnsureBelowNats = 3.0;

// The figures the IC chart draws as lines and the band: where the columns of Russian
// text usually lie (the solver orders trial lengths by their IC, it counts no band).
inline constexpr double kIcBandLow = 0.045;
inline constexpr double kIcBandHigh = 0.065;
inline constexpr double kIcRussian = 0.055;     // Russian text, about
inline constexpr double kIcRandom = 1.0 / 32;   // letters drawn all alike

// One of the best candidates, in the rotation shown.
struct ShownCandidate {
  int key_len = 0;
  std::string key_word;         // UTF-8 capitals
  double score = 0;             // nats a letter
  bool confident = false;       // the verdict on this decipherment alone
  std::string preview;          // the first line of its plaintext, UTF-8
  std::string alphabet;         // its alphabet, UTF-8 capitals, position 0 first
};

// The standard frequencies of the 32 Russian letters, as the table gives them (four decimals).
std::vector<double> russian_frequencies();

struct RunRecord {
  // The run's facts. Text fields are UTF-8.
  std::string input_name;        // the ciphertext's file name, "-" for standard input
  std::string encoding;          // of the input: "utf-8", "cp1251", "koi8-r" or "cp866"
  bool encoding_detected = true; // detected, not given by --encoding
  std::string model;             // the model file used
  bool word_breaks = false;      // the search scored the text's word breaks with the word model
  std::string word_model;        // that word model's file (empty when none scored them)
  // The verdict judged the decipherment by its score with the word breaks (nats a symbol
  // of the word model) against word_threshold, in place of the letters' score.
  bool judged_on_words = false;
  double word_score = 0;
  double word_threshold = 0;
  double word_typical_russian = 0;  // the word model's figures, nats a symbol
  double word_typical_random = 0;
  bool seed_given = false;
  std::uint64_t seed = 0;
  int threads = 1;
  double seconds = 0;            // time of the run
  std::string version;           // the program's version
  std::size_t letters = 0;       // letters of the ciphertext
  std::size_t letters_used = 0;  // letters of the sample searched
  // The alphabet of the model, in straight order: the letter of each index below, and the
  // size of every per-letter field (32 for Russian, the default).
  std::u32string alphabet_letters = U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  bool russian = true;           // the alphabet is Cyrillic: the model's language is Russian

  // The verdict: the best solution's score against the model's typical figures.
  bool confident = false;        // the best solution is confirmed: its score clears the bar
                                 // measured on wrong answers and random letters, its searches settled
  double estimated_right = 0;    // the estimated share of its letters that are right, 0..1
  std::string verdict_why;       // ngram::why_code of the verdict
  int restarts = 0;              // searches run at the best's key length
  int agreeing = 0;              // of them, how many ended on (or next to) the best
  double score = 0;              // nats a letter
  double typical_russian = 0;
  double typical_random = 0;

  // The key length: the IC of every trial length 1..16 (ic[n - 1] for length n), the
  // lengths tried with their best scores in the order tried, and the one chosen.
  std::array<ngram::LengthIc, kMaxKeyLen> ic{};
  std::vector<ngram::LengthTrial> lengths;
  int key_len = 0;
  bool key_len_given = false;    // the user fixed the length (or a range)
  std::vector<double> course;    // the best score over the search's course

  // The cipher of the family shown (the simplest that deciphers alike), whether it was
  // named on the command line, the cipher whose search found it, and every cipher
  // searched with its best score, in the order searched.
  struct CipherTried {
    std::string name;
    double score = 0;
    bool confirmed = false;
    double seconds = 0;
  };
  std::string cipher = "quagmire2";
  bool cipher_given = false;
  std::string cipher_found_as = "quagmire2";
  std::vector<CipherTried> ciphers_tried;
  bool plain_keyed = false;                    // the plaintext alphabet is a keyed one
  std::vector<int> plain_alphabet = std::vector<int>(kLetters);  // position -> plain letter index
                                                                 // (straight unless keyed)
  std::vector<std::string> tableau;            // per key letter: the cipher letters of the straight
                                               // alphabet under it (UTF-8)
  std::string indicator;                       // a Quagmire's key as its indicator (UTF-8), else empty

  // The key word and the alphabet, in the rotation shown: the common shift applied to
  // the engine's key and alphabet, and what the dictionary check of its word found.
  std::string key_word;          // UTF-8 capitals, key_len letters
  bool key_given = false;
  bool key_from_words = false;   // found by trying the dictionary's words as keys
  bool alphabet_given = false;
  std::string alphabet_word;                   // the dictionary word the alphabet is built from
                                               // (UTF-8), empty when it is none's
  // A partial alphabet given: the positions it gave (the others were searched).
  bool alphabet_partial = false;
  std::vector<bool> alphabet_known = std::vector<bool>(kLetters);
  // The cribs given: the word (UTF-8 capitals), the letter (from 0) it was given at (-1:
  // anywhere), and where the plaintext holds it (-1: nowhere it may stand).
  struct CribShown {
    std::string word;
    long at = -1;
    long found = -1;
  };
  std::vector<CribShown> cribs;
  double time_limit = 0;         // --time-limit, seconds (0: none)
  bool time_limited = false;     // the time limit cut the search
  Rotation rotation;
  std::vector<int> alphabet = std::vector<int>(kLetters);  // position -> cipher letter index
  std::vector<double> confidence = std::vector<double>(kLetters);  // per position of `alphabet`: nats a
                                                                   // letter lost by its best swap
  // Per column of the key word: nats a letter lost when that column's key letter gives
  // way to its best rival, the alphabet kept (all 0 when the key was given).
  std::vector<double> key_confidence;
  std::vector<ShownCandidate> top;             // best first (may be empty)

  // Letter counts (by letter index) of the whole plaintext found and of the ciphertext.
  std::vector<std::int64_t> plain_counts = std::vector<std::int64_t>(kLetters);
  std::vector<std::int64_t> cipher_counts = std::vector<std::int64_t>(kLetters);
  // The letters' frequencies in the model's language (shares, four decimals): the standard
  // table for Russian of 32 letters, else the model's own single-letter figures.
  std::vector<double> standard_frequencies = russian_frequencies();
  double ic_language = kIcRussian;  // the index of coincidence of text of the language
  double ic_random = kIcRandom;     // and of letters drawn all alike

  // The start of the plaintext and of the ciphertext, UTF-8, with the same layout
  // (character for character); the page shows them whole, its first lines open.
  std::string plain_text;
  std::string cipher_text;
  bool text_goes_on = false;     // the texts go on beyond these starts
};

// The dictionary check's name as the page and the JSON give it: "found", "not_found",
// "no_dictionary", "unreadable" or "not_checked".
const char* dictionary_code(DictionaryFound d);

// The UTF-8 capital of letter `index` of the record's alphabet (empty for none of it).
std::string letter_text(const RunRecord& r, int index);

// The UTF-8 capitals of letter indices of the record's alphabet.
std::string letters_text(const RunRecord& r, const std::vector<int>& indices);

// True when the alphabet position's letter is one the solver is unsure of.
bool is_unsure(const RunRecord& r, int position);

// The nats over the whole sample that a figure of nats a letter comes to.
double over_sample(const RunRecord& r, double nats_a_letter);

}  // namespace morvane::solver
