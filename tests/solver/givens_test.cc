// What the user knows besides the ciphertext, through the built binary: words of the
// plaintext (--crib), an alphabet with unknown positions, and a time limit on the search;
// malformed ones refused with the usage status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

// A short slice of fortunes-ru under a key that is no dictionary word: too few letters
// for the statistics alone at key length 6.
struct Short {
  std::string plain = prose_slice(50000, 150);
  std::string key = cp("ЖЛЪКЬМ");
  std::string alphabet;
  std::string cipher;
  Short() {
    std::mt19937 gen(11);
    alphabet = mixed_alphabet(gen);
    cipher = encipher_layout(plain, key, alphabet);
  }
  // The letters of the plaintext from letter `from` (from 0), `count` of them, in UTF-8.
  std::string word(std::size_t from, std::size_t count) const {
    return cp866_to_utf8(capitals_of(plain).substr(from, count));
  }
};

class GivensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
    if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
    write_file("cipher.txt", c.cipher);
  }

  // Breaks the short cipher at key length 6 with the extra arguments, by its letters
  // alone (what the givens add to the letter statistics is what is tested here): the
  // status, the share of letters right, and the JSON summary.
  struct Outcome {
    int status = -1;
    double right = 0;
    nlohmann::json j;
    std::string err;
  };
  Outcome run(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--seed", "5", "-j", "2", "--key-length", "6", "--word-breaks", "no",
                                  "--json", "--alphabet-out", "alph.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"cipher.txt", "-o", "plain.txt"});
    const RunResult r = solve(args);
    Outcome o;
    o.status = r.status;
    o.err = r.err;
    o.right = share_right(read_file("plain.txt"), c.plain);
    o.j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(o.j.is_discarded()) << r.out << r.err;
    return o;
  }

  ScratchDir dir;
  Short c;
};

TEST_F(GivensTest, WithoutHelpTheShortTextIsNotBroken) {
  // The premise of the tests below: the statistics alone do not break this text.
  const Outcome o = run({});
  EXPECT_LT(o.right, 0.5) << o.err;
  EXPECT_EQ(o.j["cribs"], nlohmann::json::array());
  EXPECT_EQ(o.j["alphabet_given_positions"], nlohmann::json::array());
  EXPECT_EQ(o.j["time_limited"], false);
}

TEST_F(GivensTest, ACribAtItsPlaceBreaksIt) {
  const std::string word = c.word(18, 9);
  const Outcome o = run({"--crib", word + "@19"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_GE(o.right, 0.95) << o.err;
  ASSERT_EQ(o.j["cribs"].size(), 1u);
  EXPECT_EQ(o.j["cribs"][0]["word"], word);
  EXPECT_EQ(o.j["cribs"][0]["at"], 19);
  EXPECT_EQ(o.j["cribs"][0]["found_at"], 19);
  // The plaintext holds the crib where it was given.
  EXPECT_EQ(cp866_to_utf8(capitals_of(read_file("plain.txt")).substr(18, 9)), word);
}

// A crib of unknown place is tried at a few places only: the answer holds it where the
// JSON says, or the JSON says it holds it nowhere.
TEST_F(GivensTest, ACribOfUnknownPlaceIsPlacedOrSaidNotToBe) {
  const std::string word = c.word(18, 9);
  const Outcome o = run({"--crib", word});
  ASSERT_EQ(o.j["cribs"].size(), 1u);
  EXPECT_TRUE(o.j["cribs"][0]["at"].is_null());
  const std::string plain = cp866_to_utf8(capitals_of(read_file("plain.txt")));
  if (o.j["cribs"][0]["found_at"].is_null()) {
    EXPECT_EQ(plain.find(word), std::string::npos);
  } else {
    // Letters of two bytes each in UTF-8.
    const std::size_t at = o.j["cribs"][0]["found_at"].get<std::size_t>() - 1;
    EXPECT_EQ(plain.substr(2 * at, word.size()), word);
  }
}

TEST_F(GivensTest, APartialAlphabetKeepsItsLettersAndBreaksIt) {
  // Every other position known, in morvane's 32-byte format with x for the rest, and as
  // a UTF-8 string with _ and ? for them.
  std::string file = c.alphabet, typed;
  std::vector<int> given;
  for (int q = 0; q < 32; ++q) {
    if (q % 2) {
      file[static_cast<std::size_t>(q)] = 'x';
      typed += q % 4 == 1 ? "_" : "?";
    } else {
      typed += cp866_to_utf8(c.alphabet.substr(static_cast<std::size_t>(q), 1));
      given.push_back(q);
    }
  }
  write_file("partial.txt", file);
  for (const std::string& alphabet : {std::string("partial.txt"), typed}) {
    SCOPED_TRACE(alphabet);
    const Outcome o = run({"--alphabet", alphabet});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_GE(o.right, 0.95) << o.err;
    EXPECT_EQ(o.j["alphabet_given"], false);
    EXPECT_EQ(o.j["alphabet_given_positions"], given);
    const std::string found = read_file("alph.txt");
    ASSERT_EQ(found.size(), 32u);
    for (const int q : given) EXPECT_EQ(found[static_cast<std::size_t>(q)], c.alphabet[static_cast<std::size_t>(q)]) << q;
  }
}

// A long text whose search takes far longer than the limits below.
std::string long_cipher() {
  std::mt19937 gen(3);
  return encipher_layout(prose_slice(700000, 3000), cp("ПАРОВОЗНЫЙГУДОК"), mixed_alphabet(gen));
}

TEST(TimeLimit, AGenerousLimitChangesNothing) {
  if (!have_model() || corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no model or prose";
  ScratchDir dir;
  std::mt19937 gen(8);
  write_file("cipher.txt", encipher_layout(prose_slice(300000, 400), cp("ЛИСТ"), mixed_alphabet(gen)));
  const RunResult a = solve({"--seed", "9", "-j", "2", "--json", "--no-plain", "cipher.txt", "-o", "a.txt"});
  const RunResult b =
      solve({"--seed", "9", "-j", "2", "--json", "--no-plain", "--time-limit", "600", "cipher.txt", "-o", "b.txt"});
  ASSERT_EQ(a.status, b.status) << a.err << b.err;
  EXPECT_EQ(read_file("a.txt"), read_file("b.txt"));
  nlohmann::json ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
  EXPECT_EQ(jb["time_limited"], false);
  EXPECT_EQ(jb["time_limit"], 600.0);
  EXPECT_TRUE(ja["time_limit"].is_null());
  for (const char* same : {"key", "alphabet", "score", "lengths", "course", "restarts", "agreeing"})
    EXPECT_EQ(ja[same], jb[same]) << same;
}

TEST(TimeLimit, ATinyLimitEndsWithTheBestSoFarOrAClearFailure) {
  if (!have_model() || corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no model or prose";
  ScratchDir dir;
  write_file("cipher.txt", long_cipher());
  for (const char* limit : {"0.001", "0.3"}) {
    SCOPED_TRACE(limit);
    std::remove("plain.txt");
    const RunResult r = solve({"--seed", "1", "-j", "2", "--json", "--no-plain", "--time-limit", limit, "--report",
                               "page.html", "cipher.txt", "-o", "plain.txt"});
    if (r.status == 9) {
      // No search had ended: nothing written, and a message that says why.
      EXPECT_NE(r.err.find("time limit"), std::string::npos) << r.err;
      EXPECT_FALSE(file_exists("plain.txt"));
      EXPECT_FALSE(file_exists("page.html"));
      EXPECT_EQ(nlohmann::json::parse(r.out)["status"], 9) << r.out;
    } else {
      // The best found by then, as a normal result, said to be cut.
      ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
      const nlohmann::json j = nlohmann::json::parse(r.out);
      EXPECT_EQ(j["time_limited"], true);
      EXPECT_EQ(j["status"], r.status);
      EXPECT_EQ(capitals_of(read_file("plain.txt")).size(), j["input"]["letters"].get<std::size_t>());
      EXPECT_TRUE(file_exists("page.html"));
    }
  }
}

// Malformed givens: the usage status (or, for an alphabet, the bad-alphabet one), with a
// message naming what is wrong, and nothing written.
TEST(Givens, MalformedOnesAreRefused) {
  if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  ScratchDir dir;
  std::mt19937 gen(4);
  const std::string alphabet = mixed_alphabet(gen);
  write_file("cipher.txt", encipher_layout(prose_slice(120000, 80), cp("КОТ"), alphabet));
  std::string repeated = alphabet;
  repeated[5] = 'x';
  repeated[6] = repeated[7];
  write_file("repeated.txt", repeated);
  write_file("unknown.txt", std::string(32, 'x'));
  std::string long_word;  // one letter more than the text's 80
  for (int i = 0; i < 81; ++i) long_word += "А";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"--time-limit", "0"}, 2, "--time-limit"},
      {{"--time-limit", "-1"}, 2, "--time-limit"},
      {{"--time-limit", "soon"}, 2, "--time-limit"},
      {{"--time-limit", "1e3"}, 2, "--time-limit"},
      {{"--time-limit", ""}, 2, "--time-limit"},
      {{"--crib", ""}, 2, "--crib"},
      {{"--crib", "123"}, 2, "not letters"},
      {{"--crib", "@5"}, 2, "not letters"},
      {{"--crib", "КОТ@0"}, 2, "letter number"},
      {{"--crib", "КОТ@x"}, 2, "letter number"},
      {{"--crib", "КОТ@"}, 2, "letter number"},
      {{"--crib", "КОТ@79"}, 2, "does not fit"},
      {{"--crib", "КОТ@100000000000"}, 2, "does not fit"},
      {{"--crib", long_word}, 2, "the text only"},
      {{"--alphabet", "repeated.txt"}, 5, "twice"},
      {{"--alphabet", "unknown.txt"}, 5, "unknown"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args = k.args;
    args.insert(args.end(), {"cipher.txt", "-o", "plain.txt"});
    const RunResult r = solve(args);
    std::string shown;
    for (const std::string& a : k.args) shown += a + " ";
    EXPECT_EQ(r.status, k.status) << shown << r.err;
    EXPECT_NE(r.err.find(k.says), std::string::npos) << shown << r.err;
    EXPECT_FALSE(file_exists("plain.txt")) << shown;
  }
}

}  // namespace
}  // namespace morvane::test::solver
