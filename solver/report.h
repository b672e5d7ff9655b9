// The HTML report of a solver run: one self-contained page (inline CSS and SVG, no
// scripts, nothing fetched) that shows the run's statistics as charts, in Russian.
//
// ReportInput holds plain values only, so that the front end fills it from the engine's
// result and its own facts, and its --json summary prints the same figures the page shows.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "base/letters.h"

namespace morvane::solver {

inline constexpr int kReportTrialLengths = 16;  // trial key lengths 1..16 of the IC chart

// The figures the IC chart draws as lines and the band: where the columns of Russian
// text usually lie (the solver orders trial lengths by their IC, it counts no band).
inline constexpr double kIcBandLow = 0.045;
inline constexpr double kIcBandHigh = 0.065;
inline constexpr double kIcRussian = 0.055;     // Russian text, about
inline constexpr double kIcRandom = 1.0 / 32;   // letters drawn all alike

// A position of the alphabet is unsure when swapping its letter with the best rival
// costs less than this many nats over the whole sample searched (confidence times
// letters_used): the two decipherments are then less than about 20 to 1 apart.
inline constexpr double kUnsureBelowNats = 3.0;

// The index of coincidence of one trial key length.
struct ReportIc {
  int key_len = 0;
  std::vector<double> columns;  // IC of column 0 .. key_len - 1
  double mean = 0;              // mean over the columns
};

// The best score found at one key length tried.
struct ReportLength {
  int key_len = 0;
  double score = 0;             // nats a letter
  int dictionary_words = 0;     // the dictionary's words tried as keys at this length (0: none)
};

// One of the best candidates.
struct ReportCandidate {
  int key_len = 0;
  std::string key_word;         // UTF-8 capitals
  double score = 0;             // nats a letter
};

// What the dictionary check of the key word found.
enum class DictionaryCheck {
  not_checked,    // the key was given, or no check was made
  found,          // the shown rotation's word is in the dictionary of its length
  not_found,      // no rotation's word is in that dictionary
  no_dictionary,  // there is no dictionary for that length
  unreadable,     // the dictionary could not be read
};

struct ReportInput {
  // The run's facts. Text fields are UTF-8.
  std::string input_name;        // the ciphertext's file name, "-" for standard input
  std::string encoding;          // of the input: "cp866" or "utf-8"
  std::string model;             // the model file used
  bool seed_given = false;
  std::uint64_t seed = 0;
  int threads = 1;
  double seconds = 0;            // time of the run
  std::string version;           // the program's version
  std::size_t letters = 0;       // letters of the ciphertext
  std::size_t letters_used = 0;  // letters of the sample searched

  // The verdict: the best solution's score against the model's typical figures.
  bool confident = false;        // the best solution looks like Russian
  double score = 0;              // nats a letter
  double typical_russian = 0;
  double typical_random = 0;

  // The key length: the IC of every trial length 1..16 (ic[n - 1] for length n), the
  // lengths tried with their best scores in the order tried, and the one chosen.
  std::array<ReportIc, kReportTrialLengths> ic{};
  std::vector<ReportLength> lengths;
  int key_len = 0;
  bool key_len_given = false;    // the user fixed the length (or a range)
  std::vector<double> course;    // the best score over the search's course

  // The key word and the alphabet, in the rotation shown.
  std::string key_word;          // UTF-8 capitals, key_len letters
  bool key_given = false;
  bool key_from_words = false;   // found by trying the dictionary's words as keys
  bool alphabet_given = false;
  int rotation = 0;              // the common shift applied to the engine's key and alphabet (0..31)
  DictionaryCheck dictionary = DictionaryCheck::not_checked;
  std::string dictionary_file;   // the dictionary looked in, if any
  std::array<int, kLetters> alphabet{};        // position -> cipher letter index 0..31
  std::array<double, kLetters> confidence{};   // per position of `alphabet`: nats a letter lost by its best swap
  std::vector<ReportCandidate> top;            // best first (may be empty)

  // Letter counts (index 0..31 = А..Я) of the whole plaintext found and of the ciphertext.
  std::array<std::int64_t, kLetters> plain_counts{};
  std::array<std::int64_t, kLetters> cipher_counts{};

  // The start of the plaintext and of the ciphertext, UTF-8, with the same layout
  // (character for character); the page shows their first lines.
  std::string plain_text;
  std::string cipher_text;
};

// True when the alphabet position's letter is one the solver is unsure of.
bool is_unsure(const ReportInput& in, int position);

// Writes the page to `out`.
void write_report(std::ostream& out, const ReportInput& in);

// The page as a string.
std::string report_html(const ReportInput& in);

}  // namespace morvane::solver
