// Helpers of the browser test of the report.
//
//   report_fixture encipher TEXT LETTERS SEED DICTIONARY CIPHER.txt PLAIN.txt
// cuts LETTERS letters (with the layout between them) from a code page 866 TEXT at a
// drawn line start and enciphers them with a drawn mixed alphabet and a key word drawn
// from DICTIONARY (one word a line), keeping the layout: the input of a real run.
//
//   report_fixture noise LETTERS SEED CIPHER.txt
// writes LETTERS letters drawn all alike, in lines of 60: a text with no solution.
//
//   report_fixture page TEXT LETTERS SEED solved|unconfident PAGE.html DATA.json
// stands in for a solver run: it enciphers a slice the same way, fills the report's data
// as a run that found the key would (the index of coincidence is computed for real, the
// scores and confidences are made up), and writes the page and its --json summary.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <random>
#include <sstream>
#include <string>

#include "base/letters.h"
#include "platform/cp866.h"
#include "solver/report.h"
#include "solver/summary.h"

using morvane::kLetters;
using morvane::solver::RunRecord;

namespace {

// The index of coincidence of the letters of one column.
double coincidence(const std::vector<int>& letters, std::size_t from, std::size_t step) {
  std::array<double, kLetters> n{};
  double total = 0;
  for (std::size_t i = from; i < letters.size(); i += step) n[static_cast<std::size_t>(letters[i])] += 1, total += 1;
  if (total < 2) return 0;
  double sum = 0;
  for (double c : n) sum += c * (c - 1);
  return sum / (total * (total - 1));
}

std::string read_all(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// From a drawn line start, `want` letters with the layout between them; empty when the
// text is too short.
std::string cut_slice(const std::string& text, std::size_t want, std::mt19937_64& gen, std::vector<int>& plain) {
  std::size_t start = std::uniform_int_distribution<std::size_t>(0, text.size() / 2)(gen);
  start = text.find('\n', start) + 1;
  std::string slice;
  for (std::size_t i = start; i < text.size() && plain.size() < want; ++i) {
    slice += text[i];
    if (morvane::is_letter(static_cast<unsigned char>(text[i]))) plain.push_back(morvane::letter_index(static_cast<unsigned char>(text[i])));
  }
  return plain.size() < want ? std::string() : slice;
}

// The slice enciphered, its layout kept; the cipher letters as indices into `cipher`.
template <typename Letters>
std::string encipher(const std::string& slice, const std::vector<int>& key, const Letters& alphabet,
                     std::vector<int>& cipher) {
  std::string out;
  std::size_t n = 0;
  for (const char ch : slice) {
    const auto b = static_cast<unsigned char>(ch);
    if (!morvane::is_letter(b)) {
      out += ch;
      continue;
    }
    const int c = alphabet[static_cast<std::size_t>((morvane::letter_index(b) + key[n++ % key.size()]) % kLetters)];
    cipher.push_back(c);
    out += static_cast<char>(morvane::letter_byte(c));
  }
  return out;
}

int encipher_mode(char** argv) {
  const std::string text = read_all(argv[2]);
  std::mt19937_64 gen(std::stoull(argv[4]));
  std::vector<int> plain;
  const std::string slice = cut_slice(text, std::stoul(argv[3]), gen, plain);
  if (slice.empty()) return std::cerr << "report_fixture: the text is too short\n", 1;
  std::vector<std::string> words;
  std::istringstream dict(read_all(argv[5]));
  for (std::string w; std::getline(dict, w);) {
    while (!w.empty() && (w.back() == '\r' || w.back() == ' ')) w.pop_back();
    if (!w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return morvane::is_letter(static_cast<unsigned char>(c)); }))
      words.push_back(w);
  }
  if (words.empty()) return std::cerr << "report_fixture: no words in " << argv[5] << "\n", 1;
  const std::string& word = words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(gen)];
  std::vector<int> key;
  for (const char c : word) key.push_back(morvane::letter_index(static_cast<unsigned char>(c)));
  std::array<int, kLetters> alphabet{};
  std::iota(alphabet.begin(), alphabet.end(), 0);
  std::shuffle(alphabet.begin(), alphabet.end(), gen);
  std::vector<int> cipher;
  std::ofstream(argv[6], std::ios::binary) << encipher(slice, key, alphabet, cipher);
  std::ofstream(argv[7], std::ios::binary) << slice;
  std::cout << morvane::cp866_to_utf8(word) << '\n';
  return 0;
}

int noise_mode(char** argv) {
  std::mt19937_64 gen(std::stoull(argv[3]));
  std::string out;
  const std::size_t n = std::stoul(argv[2]);
  for (std::size_t i = 0; i < n; ++i) {
    out += static_cast<char>(morvane::letter_byte(std::uniform_int_distribution<int>(0, kLetters - 1)(gen)));
    if (i % 60 == 59 || i + 1 == n) out += '\n';
  }
  std::ofstream(argv[4], std::ios::binary) << out;
  return 0;
}

int page_mode(char** argv) {
  const std::string text = read_all(argv[2]);
  const std::size_t want = std::stoul(argv[3]);
  std::mt19937_64 gen(std::stoull(argv[4]));
  const bool solved = std::string(argv[5]) == "solved";
  std::vector<int> plain;
  const std::string slice = cut_slice(text, want, gen, plain);
  if (slice.empty()) return std::cerr << "report_fixture: the text is too short\n", 1;

  RunRecord in;
  std::iota(in.alphabet.begin(), in.alphabet.end(), 0);
  std::shuffle(in.alphabet.begin(), in.alphabet.end(), gen);
  const int key_len = 8;
  std::vector<int> key(key_len);
  for (int& k : key) k = std::uniform_int_distribution<int>(0, kLetters - 1)(gen);

  std::vector<int> cipher;
  const std::string cipher_bytes = encipher(slice, key, in.alphabet, cipher);
  std::string plain_bytes = slice;
  if (!solved) {  // a wrong decipherment: the letters of the cipher shifted by one
    for (char& ch : plain_bytes)
      if (morvane::is_letter(static_cast<unsigned char>(ch)))
        ch = static_cast<char>(morvane::letter_byte((morvane::letter_index(static_cast<unsigned char>(ch)) * 7 + 3) % kLetters));
  }

  in.input_name = "cipher <2000> & \"fortunes\".txt";
  in.encoding = "cp866";
  in.model = "build/dict/ru.model";
  in.seed_given = true;
  in.seed = std::stoull(argv[4]);
  in.threads = 2;
  in.seconds = 1.234;
  in.version = "1.0";
  in.letters = in.letters_used = plain.size();
  in.confident = solved;
  in.typical_russian = -2.41;
  in.typical_random = -4.02;
  in.score = solved ? -2.387 : -3.91;
  for (int len = 1; len <= morvane::kMaxKeyLen; ++len) {
    auto& r = in.ic[static_cast<std::size_t>(len - 1)];
    r.key_len = len;
    for (int c = 0; c < len; ++c) r.columns.push_back(coincidence(cipher, static_cast<std::size_t>(c), static_cast<std::size_t>(len)));
    r.mean = std::accumulate(r.columns.begin(), r.columns.end(), 0.0) / len;
  }
  in.lengths = {{8, in.score}, {4, -3.35}, {16, -2.52}, {12, -3.6}};
  in.key_len = key_len;
  for (int i = 0; i < 40; ++i) in.course.push_back(in.typical_random + (in.score - in.typical_random) * (1 - 1.0 / (1 + i * 0.3)));
  in.course.back() = in.score;
  std::string key_word;
  for (int k : key) key_word += static_cast<char>(morvane::letter_byte(k));
  in.key_word = morvane::cp866_to_utf8(key_word);
  in.rotation.found = morvane::solver::DictionaryFound::not_found;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    ++in.cipher_counts[static_cast<std::size_t>(cipher[i])];
    ++in.plain_counts[static_cast<std::size_t>(solved ? plain[i] : (plain[i] * 7 + 3) % kLetters)];
  }
  // Each position as sure as its plain letter is common: 2.5 nats a letter of it.
  for (int q = 0; q < kLetters; ++q)
    in.confidence[static_cast<std::size_t>(q)] =
        2.5 * static_cast<double>(in.plain_counts[static_cast<std::size_t>(q)]) / static_cast<double>(plain.size());
  in.plain_text = morvane::cp866_to_utf8(plain_bytes);
  in.cipher_text = morvane::cp866_to_utf8(cipher_bytes);
  // A candidate's first line: the text's start on one line.
  const auto first_line = [](std::string bytes) {
    bytes.resize(std::min<std::size_t>(bytes.size(), 60));
    for (char& c : bytes)
      if (c == '\n' || c == '\r') c = ' ';
    return morvane::cp866_to_utf8(bytes);
  };
  in.top = {{8, in.key_word, in.score, solved, first_line(plain_bytes), ""},
            {8, in.key_word, in.score - 0.2, false, first_line(cipher_bytes), ""}};

  std::ofstream(argv[6], std::ios::binary) << morvane::solver::report_html(in);
  // The figures as morvane-solve's --json prints them, from the same record.
  morvane::solver::Summary summary;
  summary.record = in;
  summary.status = solved ? morvane::solver::Status::solved : morvane::solver::Status::not_confident;
  std::ofstream(argv[7], std::ios::binary) << morvane::solver::summary_json(summary).dump(2) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "encipher" && argc == 8) return encipher_mode(argv);
  if (mode == "page" && argc == 8) return page_mode(argv);
  if (mode == "noise" && argc == 5) return noise_mode(argv);
  std::cerr << "usage: report_fixture encipher TEXT LETTERS SEED DICTIONARY CIPHER.txt PLAIN.txt\n"
               "       report_fixture noise LETTERS SEED CIPHER.txt\n"
               "       report_fixture page TEXT LETTERS SEED solved|unconfident PAGE.html DATA.json\n";
  return 2;
}
