// Breaking ciphers in the other alphabets as users run it: English and Russian of 33 letters
// (Ё a letter of its own), enciphered by the binary itself and broken with the key length
// not given, the plaintext compared byte for byte; and what such a run refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <string>
#include <vector>

#include "ngram/english_prose.h"
#include "ngram/prose.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

std::string bundled(const char* name) { return std::string(MORVANE_SOURCE_DIR) + "/data/" + name; }

// The first `letters` letters of a UTF-8 text (ASCII letters, or Cyrillic ones), with the
// layout between them.
std::string first_letters(std::string_view text, std::size_t letters) {
  std::string out;
  std::size_t got = 0;
  for (std::size_t i = 0; i < text.size() && got < letters; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out.push_back(text[i]);
    if (std::isalpha(c) && c < 0x80) ++got;
    if (c == 0xD0 || c == 0xD1) {  // a Cyrillic letter: two bytes
      out.push_back(text[++i]);
      ++got;
    }
  }
  return out;
}

class LanguageBreak : public ::testing::Test {
 protected:
  ScratchDir dir;
};

struct LanguageCase {
  const char* name;
  const char* model;
  std::string plain;
  std::vector<std::string> encipher;  // --cipher, --key and alphabets
  std::vector<std::string> solve;     // what the break is told
  const char* cipher;                 // the cipher the JSON names
  std::size_t letters;                // the alphabet's letters
};

TEST_F(LanguageBreak, CiphersOfEnglishAndOfRussianWithYoAreBrokenAndWrittenBack) {
  const std::string english = first_letters(ngram::test::kEnglishProse, 300),
                    english600 = first_letters(ngram::test::kEnglishProse, 600);
  const std::string russian = first_letters(ngram::test::kProse, 400);
  ASSERT_NE(russian.find("ё"), std::string::npos);
  const LanguageCase cases[] = {
      {"English vigenere, the cipher found", "english.model", english, {"--cipher", "vigenere", "--key", "LEMON"}, {},
       "vigenere", 26},
      {"English quagmire2 of a random alphabet", "english.model", english600,
       {"--cipher", "quagmire2", "--key", "CAT", "--alphabet", "QWERTYUIOPASDFGHJKLZXCVBNM"}, {"--cipher", "quagmire2"},
       "quagmire2", 26},
      {"English vigenere, the key given", "english.model", english, {"--cipher", "vigenere", "--key", "LEMON"},
       {"--cipher", "vigenere", "--key", "lemon"}, "vigenere", 26},
      {"Russian of 33 letters, Ё kept", "russian33.model", russian, {"--cipher", "vigenere", "--key", "ЁЛКА"}, {},
       "vigenere", 33},
      {"Russian of 33 letters, quagmire2", "russian33.model", russian,
       {"--cipher", "quagmire2", "--key", "ЁЖ", "--alphabet-word", "ПАРОХОД"}, {"--cipher", "quagmire2"}, "quagmire2", 33},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("plain.txt", c.plain);
    std::vector<std::string> enc{"--model", bundled(c.model)};
    enc.insert(enc.end(), c.encipher.begin(), c.encipher.end());
    std::vector<std::string> args{"--model", bundled(c.model), "--seed", "2", "--threads", "2"};
    args.insert(args.end(), c.solve.begin(), c.solve.end());
    const RunResult r = encipher_then_break(enc, args);
    EXPECT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["cipher"], c.cipher);
    EXPECT_EQ(j["alphabet_indices"].size(), c.letters);
    EXPECT_EQ(j["plain_counts"].size(), c.letters);
    EXPECT_EQ(read_file("back.txt"), c.plain);
  }
}

// The summary says what the model's language is, not Russian.
TEST_F(LanguageBreak, TheSummaryOfAnEnglishBreakSpeaksOfTheModelsLanguage) {
  write_file("plain.txt", first_letters(ngram::test::kEnglishProse, 300));
  const std::string model = bundled("english.model");
  ASSERT_EQ(run_program(binary(), {"--encipher", "--model", model, "--cipher", "beaufort", "--key", "SEA", "plain.txt",
                                   "-o", "cipher.txt"})
                .status,
            0);
  const RunResult r = solve({"--model", model, "--seed", "1", "cipher.txt", "-o", "back.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("alphabet:   ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("verdict:    looks like the model's language"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Russian"), std::string::npos) << r.err;
}

// What holds the 32 Russian letters is refused with another alphabet, and keys are read in
// the model's letters: a message, its own status, nothing written.
TEST_F(LanguageBreak, WhatHoldsTheRussianLettersIsRefusedWithAnotherAlphabet) {
  write_file("cipher.txt", first_letters(ngram::test::kEnglishProse, 200));
  write_file("kc.txt", "\x8A\x90\x9B\x8F\x92\x8E\x91\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8B\x8C\x8D\x93\x94\x95"
                       "\x96\x97\x98\x99\x9A\x9C\x9D\x9E\x9F");
  write_file("back.txt", "old");
  const std::string model = bundled("english.model");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--report", "r.html"}, 2, "the report page shows the 32 Russian letters"},
      {{"--alphabet", "kc.txt"}, 5, "an alphabet file holds the 32 Russian letters"},
      {{"--key", "ЗИМА"}, 5, "is not letters (ABCDEFGHIJKLMNOPQRSTUVWXYZ, either case)"},
      {{"--key", "LEM0N"}, 5, "is not letters (ABCDEFGHIJKLMNOPQRSTUVWXYZ, either case)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args{"--model", model};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"cipher.txt", "-o", "back.txt"});
    expect_refused(solve(args), c.status, c.message);
    EXPECT_EQ(read_file("back.txt"), "old");
    EXPECT_EQ(other_files({"cipher.txt", "kc.txt", "back.txt"}), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace morvane::test::solver
