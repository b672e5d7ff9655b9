// morvane-solve --top on real prose (fortunes-ru slices), as users run it: different
// decipherments, best first and by score, each with its own verdict and the first line of
// its own plaintext, in the JSON and in the summary; and a note when fewer exist.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/cp866.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

// The text deciphered with a key and an alphabet (code page 866), its layout kept.
std::string decipher_layout(const std::string& cipher, const std::string& key, const std::string& alphabet) {
  const std::string letters = decipher(capitals_of(cipher), key, alphabet);
  std::string out = cipher;
  std::size_t next = 0;
  for (char& ch : out) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b <= 0x9F) ch = letters[next++];
  }
  return out;
}

// The first line a candidate shows: 60 characters from the first that is no blank, line
// ends as blanks, none at its end.
std::string first_line(const std::string& cp866_text) {
  std::string line;
  for (const char ch : cp866_text) {
    if (ch == '\r' || (line.empty() && (ch == ' ' || ch == '\n'))) continue;
    if (line.size() == 60) break;
    line.push_back(ch == '\n' ? ' ' : ch);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return cp866_to_utf8(line);
}

struct TopCase {
  const char* name;
  std::size_t offset, letters;
  int key_len;
  unsigned draw;
  std::vector<std::string> extra;
  bool confident;  // the best's verdict
};

TEST(Top, FiveDifferentDeciphermentsByScoreWithTheirOwnPreviews) {
  if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  const std::vector<TopCase> cases = {
      {"solved", 300000, 600, 5, 1, {}, true},
      // 100 letters under a key of 7: columns of 14 letters, nothing comes out.
      {"unsolved", 650000, 100, 7, 2, {"--key-length", "7"}, false},
  };
  for (const TopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::mt19937 gen(c.draw);
    const std::string plain = prose_slice(c.offset, c.letters);
    const std::string word = dictionary_word(c.key_len, gen);
    ASSERT_FALSE(word.empty());
    const std::string cipher = encipher_layout(plain, word, mixed_alphabet(gen));
    write_file("cipher.txt", cipher);
    std::vector<std::string> args{"--seed", "5", "--top", "5", "--json"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.insert(args.end(), {"cipher.txt", "-o", "plain.txt"});
    // The summary in UTF-8, the locale's character set.
    const RunResult r = solve(args, {}, {{"LC_ALL", "C.UTF-8"}});
    ASSERT_EQ(r.status, c.confident ? 0 : 1) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["confident"], c.confident);
    const nlohmann::json& top = j["top"];
    ASSERT_EQ(top.size(), 5u) << r.err;
    // The first is the answer the run gives.
    EXPECT_EQ(top[0]["key"], j["key"]);
    EXPECT_EQ(top[0]["alphabet"], j["alphabet"]);
    EXPECT_EQ(top[0]["score"], j["score"]);
    EXPECT_EQ(top[0]["confident"], j["confident"]);
    EXPECT_EQ(top[0]["preview"], first_line(read_file("plain.txt")));
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < top.size(); ++i) {
      SCOPED_TRACE(i);
      const nlohmann::json& t = top[i];
      const std::string key = cp(t["key"].get<std::string>()), alphabet = cp(t["alphabet"].get<std::string>());
      ASSERT_EQ(key.size(), t["key_length"].get<std::size_t>());
      ASSERT_EQ(alphabet.size(), 32u);
      const std::string text = decipher_layout(cipher, key, alphabet);
      EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << "the same decipherment twice";
      texts.push_back(text);
      EXPECT_EQ(t["preview"], first_line(text));
      EXPECT_EQ(t["verdict"], t["confident"].get<bool>() ? "looks like Russian" : "no confident solution");
      if (i > 0) {
        EXPECT_LE(t["score"].get<double>(), top[i - 1]["score"].get<double>());
      }
      // The summary lists it with its verdict and its first line.
      EXPECT_NE(r.err.find(std::to_string(i + 1) + ". length "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("       " + t["preview"].get<std::string>() + "\n"), std::string::npos) << r.err;
    }
  }
}

TEST(Top, SaysWhenFewerDifferentDeciphermentsExist) {
  if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  ScratchDir dir;
  // The key and the alphabet given: one decipherment, nothing to search.
  std::string alphabet;
  for (int i = 0; i < 32; ++i) alphabet.push_back(static_cast<char>(0x80 + (i * 7) % 32));
  write_file("alph.txt", alphabet);
  write_file("cipher.txt", encipher_layout(cp("ПРИВЕТ, МИР! КАК ДЕЛА?\n"), cp("КОТ"), alphabet));
  const RunResult r = solve({"--key", "КОТ", "--alphabet", "alph.txt", "--top", "3", "--json", "cipher.txt", "-o", "plain.txt"});
  const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.out << r.err;
  ASSERT_EQ(j["top"].size(), 1u);
  EXPECT_EQ(j["top"][0]["preview"], "ПРИВЕТ, МИР! КАК ДЕЛА?");
  EXPECT_NE(r.err.find("(3 asked for; this is the only decipherment found)"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace morvane::test::solver
