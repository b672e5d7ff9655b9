// A stand-in for a solver run, for the browser test of the report: it enciphers a slice
// of a code page 866 text with a drawn alphabet and key, fills the report's data as a run
// that found the key would (the index of coincidence is computed for real, the scores and
// confidences are made up), and writes the page and the same figures as JSON.
//
//   report_fixture TEXT LETTERS SEED solved|unconfident PAGE.html DATA.json
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>

#include "base/letters.h"
#include "platform/cp866.h"
#include "solver/report.h"

using morvane::kLetters;
using morvane::solver::ReportInput;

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

nlohmann::json to_json(const ReportInput& in) {
  nlohmann::json j;
  j["input"] = in.input_name;
  j["encoding"] = in.encoding;
  j["model"] = in.model;
  j["seed"] = in.seed;
  j["threads"] = in.threads;
  j["seconds"] = in.seconds;
  j["version"] = in.version;
  j["letters"] = in.letters;
  j["letters_used"] = in.letters_used;
  j["confident"] = in.confident;
  j["score"] = in.score;
  j["typical_russian"] = in.typical_russian;
  j["typical_random"] = in.typical_random;
  j["key_len"] = in.key_len;
  j["key"] = in.key_word;
  j["rotation"] = in.rotation;
  j["dictionary"] = in.dictionary == morvane::solver::DictionaryCheck::found ? "found" : "not-found";
  std::string alphabet;
  for (int b : in.alphabet) alphabet += morvane::cp866_to_utf8(std::string(1, static_cast<char>(morvane::letter_byte(b))));
  j["alphabet"] = alphabet;
  j["confidence"] = in.confidence;
  for (const auto& r : in.ic) j["ic"].push_back({{"key_len", r.key_len}, {"mean", r.mean}, {"columns", r.columns}});
  for (const auto& l : in.lengths) j["lengths"].push_back({{"key_len", l.key_len}, {"score", l.score}});
  j["course"] = in.course;
  j["plain_counts"] = in.plain_counts;
  j["cipher_counts"] = in.cipher_counts;
  return j;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: report_fixture TEXT LETTERS SEED solved|unconfident PAGE.html DATA.json\n";
    return 2;
  }
  std::ifstream text_file(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(text_file)), std::istreambuf_iterator<char>());
  const std::size_t want = std::stoul(argv[2]);
  std::mt19937_64 gen(std::stoull(argv[3]));
  const bool solved = std::string(argv[4]) == "solved";

  // The slice: from a drawn line start, `want` letters with the layout between them.
  std::size_t start = std::uniform_int_distribution<std::size_t>(0, text.size() / 2)(gen);
  start = text.find('\n', start) + 1;
  std::string slice;
  std::vector<int> plain;
  for (std::size_t i = start; i < text.size() && plain.size() < want; ++i) {
    slice += text[i];
    if (morvane::is_letter(static_cast<unsigned char>(text[i]))) plain.push_back(morvane::letter_index(static_cast<unsigned char>(text[i])));
  }
  if (plain.size() < want) return std::cerr << "report_fixture: the text is too short\n", 1;

  ReportInput in;
  std::iota(in.alphabet.begin(), in.alphabet.end(), 0);
  std::shuffle(in.alphabet.begin(), in.alphabet.end(), gen);
  const int key_len = 8;
  std::vector<int> key(key_len);
  for (int& k : key) k = std::uniform_int_distribution<int>(0, kLetters - 1)(gen);

  std::vector<int> cipher;
  std::string cipher_bytes, plain_bytes = slice;
  for (std::size_t i = 0, n = 0; i < slice.size(); ++i) {
    const auto b = static_cast<unsigned char>(slice[i]);
    if (!morvane::is_letter(b)) {
      cipher_bytes += slice[i];
      continue;
    }
    const int c = in.alphabet[static_cast<std::size_t>((morvane::letter_index(b) + key[n % key_len]) % kLetters)];
    cipher.push_back(c);
    cipher_bytes += static_cast<char>(morvane::letter_byte(c));
    ++n;
  }
  if (!solved) {  // a wrong decipherment: the letters of the cipher shifted by one
    for (char& ch : plain_bytes)
      if (morvane::is_letter(static_cast<unsigned char>(ch)))
        ch = static_cast<char>(morvane::letter_byte((morvane::letter_index(static_cast<unsigned char>(ch)) * 7 + 3) % kLetters));
  }

  in.input_name = "cipher <2000> & \"fortunes\".txt";
  in.encoding = "cp866";
  in.model = "build/dict/ru.model";
  in.seed_given = true;
  in.seed = std::stoull(argv[3]);
  in.threads = 2;
  in.seconds = 1.234;
  in.version = "1.0";
  in.letters = in.letters_used = plain.size();
  in.confident = solved;
  in.typical_russian = -2.41;
  in.typical_random = -4.02;
  in.score = solved ? -2.387 : -3.91;
  for (int len = 1; len <= morvane::solver::kReportTrialLengths; ++len) {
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
  in.dictionary = morvane::solver::DictionaryCheck::not_found;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    ++in.cipher_counts[static_cast<std::size_t>(cipher[i])];
    ++in.plain_counts[static_cast<std::size_t>(solved ? plain[i] : (plain[i] * 7 + 3) % kLetters)];
  }
  // Each position as sure as its plain letter is common: 2.5 nats a letter of it.
  for (int q = 0; q < kLetters; ++q)
    in.confidence[static_cast<std::size_t>(q)] =
        2.5 * static_cast<double>(in.plain_counts[static_cast<std::size_t>(q)]) / static_cast<double>(plain.size());
  in.top = {{8, in.key_word, in.score}, {16, in.key_word + in.key_word, -2.52}};
  in.plain_text = morvane::cp866_to_utf8(plain_bytes);
  in.cipher_text = morvane::cp866_to_utf8(cipher_bytes);

  std::ofstream(argv[5], std::ios::binary) << morvane::solver::report_html(in);
  std::ofstream(argv[6], std::ios::binary) << to_json(in).dump(2) << '\n';
  return 0;
}
