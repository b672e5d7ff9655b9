// morvane-solve end to end on real prose: slices of fortunes-ru (text the model never saw),
// enciphered with a dictionary word and a random mixed alphabet, broken with the key length
// unknown; then with the key or the alphabet given, and under one and two threads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/periodic.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

struct Enciphered {
  std::string plain;     // the prose slice, code page 866 capitals with its layout
  std::string word;      // the key word
  std::string alphabet;  // the 32 alphabet bytes
  std::string cipher;
};

Enciphered make_case(int key_len, std::size_t offset, unsigned draw, std::size_t letters = 500) {
  std::mt19937 gen(draw);
  Enciphered c;
  c.plain = prose_slice(offset, letters);
  c.word = dictionary_word(key_len, gen);
  c.alphabet = mixed_alphabet(gen);
  c.cipher = encipher_layout(c.plain, c.word, c.alphabet);
  return c;
}

// Every byte that is not a capital letter, in order: the layout.
std::string layout_of(const std::string& text) {
  std::string s;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    s.push_back(b >= 0x80 && b <= 0x9F ? '*' : ch);
  }
  return s;
}

class BreakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
    if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  }

  // Breaks c.cipher with the extra arguments; checks what every run must hold, and
  // returns the JSON summary.
  nlohmann::json run_case(const Enciphered& c, const std::vector<std::string>& extra) {
    write_file("cipher.txt", c.cipher);
    std::vector<std::string> args{"--seed", "7", "--json", "--alphabet-out", "alph.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"cipher.txt", "-o", "plain.txt"});
    const RunResult r = solve(args);
    plain = read_file("plain.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(share_right(plain, c.plain), 0.9) << "key " << cp866_to_utf8(c.word) << "\n" << r.err;
    EXPECT_EQ(layout_of(plain), layout_of(c.plain));
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    if (j.is_discarded()) return {};
    EXPECT_EQ(j["status"], r.status);
    EXPECT_EQ(j["input"]["letters"], capitals_of(c.plain).size());
    // The key and the alphabet shown decipher the text into what was written.
    const std::string alphabet_out = read_file("alph.txt");
    EXPECT_EQ(alphabet_out.size(), 32u);
    std::string key;
    for (const int k : j["key_indices"]) key.push_back(static_cast<char>(0x80 + k));
    EXPECT_EQ(decipher(capitals_of(c.cipher), key, alphabet_out), capitals_of(plain));
    EXPECT_EQ(cp(j["key"].get<std::string>()), key);
    EXPECT_EQ(cp(j["alphabet"].get<std::string>()), alphabet_out);
    return j;
  }

  ScratchDir dir;
  std::string plain;
};

struct BreakCase {
  int key_len;
  std::size_t offset;
  unsigned draw;
};
void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << "key length " << c.key_len << ", 500 letters from byte " << c.offset;
}

class BreakLengthTest : public BreakTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakLengthTest, FindsLengthKeyAndAlphabet) {
  const BreakCase& p = GetParam();
  const Enciphered c = make_case(p.key_len, p.offset, p.draw);
  ASSERT_FALSE(c.word.empty());
  const nlohmann::json j = run_case(c, {"--top", "3"});
  if (j.is_null()) return;
  EXPECT_EQ(j["key_length"], p.key_len);
  // The word is in the dictionary, so the rotation shown is the one it was enciphered with.
  EXPECT_EQ(j["dictionary"]["check"], "found");
  EXPECT_EQ(cp(j["key"].get<std::string>()), c.word);
  EXPECT_EQ(read_file("alph.txt"), c.alphabet);
  EXPECT_TRUE(j["confident"].get<bool>());
  EXPECT_LE(j["top"].size(), 3u);
  EXPECT_EQ(j["ic"].size(), 16u);
  // The key word and the alphabet file serve morvane's mode k as they are.
  const RunResult k = run_program(morvane_binary(), {"k", "cipher.txt", "back.txt", j["key"].get<std::string>(), "alph.txt"});
  EXPECT_EQ(k.status, 0) << k.out;
  EXPECT_EQ(capitals_of(read_file("back.txt")), capitals_of(plain));
}

INSTANTIATE_TEST_SUITE_P(Prose500, BreakLengthTest,
                         ::testing::Values(BreakCase{3, 20000, 1}, BreakCase{5, 400000, 2}, BreakCase{8, 900000, 3}),
                         [](const auto& case_info) { return "key" + std::to_string(case_info.param.key_len); });

// A key of two words joined is found up to a rotation like any key; the one shown is the
// rotation that reads as the two words.
TEST_F(BreakTest, AKeyOfTwoWordsIsShownAsTheWords) {
  std::mt19937 gen(11);
  Enciphered c;
  c.plain = prose_slice(700000, 650);
  c.word = cp("ЗИМНИЙВЕЧЕР");
  c.alphabet = mixed_alphabet(gen);
  c.cipher = encipher_layout(c.plain, c.word, c.alphabet);
  const nlohmann::json j = run_case(c, {"--key-length", "11"});
  if (j.is_null()) return;
  EXPECT_EQ(cp(j["key"].get<std::string>()), c.word);
  EXPECT_EQ(j["dictionary"]["check"], "found");
  EXPECT_EQ(j["dictionary"]["words"], (nlohmann::json{"ЗИМНИЙ", "ВЕЧЕР"}));
}

// An alphabet built from a dictionary word is named by the word (or one of its letters).
TEST_F(BreakTest, AKeywordAlphabetIsNamed) {
  std::mt19937 gen(12);
  Enciphered c;
  c.plain = prose_slice(800000, 500);
  c.word = dictionary_word(6, gen);
  std::vector<int> word;
  for (const char b : cp("ПАРОХОД")) word.push_back(static_cast<unsigned char>(b) - 0x80);
  const LetterOrder order = keyword_order(word, 32);
  for (int q = 0; q < 32; ++q) c.alphabet.push_back(static_cast<char>(0x80 + order.at(q)));
  c.cipher = encipher_layout(c.plain, c.word, c.alphabet);
  const nlohmann::json j = run_case(c, {"--key-length", "6"});
  if (j.is_null()) return;
  EXPECT_EQ(j["alphabet_word"], "ПАРОХОД");
}

// The key length is given to keep the run short: the restarts are spread over the threads
// all the same. A search made harder is still the same for a seed, and still finds the
// answer.
TEST_F(BreakTest, SameResultForOneAndTwoThreads) {
  struct Case {
    const char* name;
    int key_len;
    std::size_t offset;
    unsigned draw;
    std::vector<std::string> extra;
    bool must_solve;
  };
  const Case cases[] = {{"--top 4", 6, 1200000, 4, {"--top", "4"}, false},
                        {"--effort 2", 5, 1300000, 6, {"--effort", "2"}, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Enciphered c = make_case(k.key_len, k.offset, k.draw);
    std::vector<std::string> args{"--key-length", std::to_string(k.key_len)};
    args.insert(args.end(), k.extra.begin(), k.extra.end());
    std::vector<std::string> one_thread{"--threads", "1"}, two_threads{"--threads", "2"};
    one_thread.insert(one_thread.end(), args.begin(), args.end());
    two_threads.insert(two_threads.end(), args.begin(), args.end());
    const nlohmann::json one = run_case(c, one_thread);
    const std::string plain_one = plain;
    const nlohmann::json two = run_case(c, two_threads);
    EXPECT_EQ(plain, plain_one);
    for (const char* field : {"key", "alphabet", "score", "lengths", "course", "confidence", "top"})
      EXPECT_EQ(one[field], two[field]) << field;
    if (k.must_solve) {
      EXPECT_EQ(one["status"], 0);
    }
  }
}

// 300 letters under an eleven-letter key: columns of 27 letters, too short for the letter
// statistics alone; the key is found among the dictionary's words.
TEST_F(BreakTest, ShortTextKeyFoundAmongTheDictionarysWords) {
  const Enciphered c = make_case(11, 700000, 8, 300);
  ASSERT_FALSE(c.word.empty());
  const nlohmann::json j = run_case(c, {});
  if (j.is_null()) return;
  EXPECT_EQ(cp(j["key"].get<std::string>()), c.word);
  EXPECT_EQ(read_file("alph.txt"), c.alphabet);
  EXPECT_EQ(j["dictionary"]["check"], "found");
  EXPECT_TRUE(j["dictionary"]["key_from_words"].get<bool>());
  bool tried = false;
  for (const auto& l : j["lengths"]) tried = tried || (l["key_length"] == 11 && l["dictionary_words"].get<int>() > 0);
  EXPECT_TRUE(tried) << j["lengths"].dump();
}

TEST_F(BreakTest, KeyGiven) {
  const Enciphered c = make_case(7, 600000, 5);
  const nlohmann::json j = run_case(c, {"--key", cp866_to_utf8(c.word)});
  EXPECT_EQ(cp(j["key"].get<std::string>()), c.word);
  EXPECT_TRUE(j["key_given"].get<bool>());
}

TEST_F(BreakTest, AlphabetGiven) {
  const Enciphered c = make_case(4, 1500000, 6);
  write_file("given.txt", c.alphabet);
  const nlohmann::json j = run_case(c, {"--alphabet", "given.txt"});
  // With the alphabet fixed the key has no rotation left: it is the word itself.
  EXPECT_EQ(cp(j["key"].get<std::string>()), c.word);
  EXPECT_EQ(read_file("alph.txt"), c.alphabet);
}

}  // namespace
}  // namespace morvane::test::solver
