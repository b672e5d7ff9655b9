// Breaking the ciphers of the family as users run it: a text enciphered by the binary
// itself (--encipher, layout kept) under each cipher, then broken with the cipher unnamed
// or named, the plaintext compared byte for byte and the cipher, key and alphabet word
// the summary gives checked.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

class FamilyBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
    if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  }
  ScratchDir dir;
};

struct FamilyCase {
  const char* name;
  std::size_t offset, letters;
  std::vector<std::string> encipher;  // --cipher, --key and alphabets
  std::vector<std::string> solve;     // what the break is told
  const char* cipher;                 // the cipher the summary names
  const char* key;                    // the key it shows (UTF-8)
  const char* alphabet_word;          // the word it names the alphabet by, or ""
};

TEST_F(FamilyBreak, EachCipherEncipheredByTheBinaryIsBrokenAndNamed) {
  const std::string phrase = "ВЕСНАПРИШЛАИПТИЦЫВЕРНУЛИСЬДОМОЙ";  // a key of 32 letters
  const FamilyCase cases[] = {
      {"vigenere, a key of 32 letters", 100000, 2000, {"--cipher", "vigenere", "--key", phrase}, {}, "vigenere",
       "ВЕСНАПРИШЛАИПТИЦЫВЕРНУЛИСЬДОМОЙ", ""},
      {"beaufort, 150 letters", 200000, 150, {"--cipher", "beaufort", "--key", "ЗИМА"}, {}, "beaufort", "ЗИМА", ""},
      {"gronsfeld named, digits", 300000, 150, {"--cipher", "gronsfeld", "--key", "31415"}, {"--cipher", "gronsfeld"},
       "gronsfeld", "31415", ""},
      {"vigenere-autokey named", 400000, 200, {"--cipher", "vigenere-autokey", "--key", "КОТ"},
       {"--cipher", "vigenere-autokey"}, "vigenere-autokey", "КОТ", ""},
      {"quagmire3 of a keyword alphabet, 300 letters", 500000, 300,
       {"--cipher", "quagmire3", "--key", "КОШКА", "--alphabet-word", "ПАРОХОД"},
       {"--cipher", "quagmire3", "--key-length", "5"}, "quagmire3",
       "КОШКА", "ПАРОХОД"},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plain = prose_slice(c.offset, c.letters);
    write_file("plain.txt", plain);
    std::vector<std::string> args{"--seed", "3", "--threads", "2"};
    args.insert(args.end(), c.solve.begin(), c.solve.end());
    const RunResult r = encipher_then_break(c.encipher, args);
    EXPECT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["cipher"], c.cipher);
    EXPECT_EQ(j["cipher_given"], !c.solve.empty());
    EXPECT_EQ(j["key"], c.key);
    EXPECT_EQ(j["alphabet_word"], c.alphabet_word);
    EXPECT_EQ(j["tableau"].size(), j["key_length"].get<std::size_t>());
    EXPECT_EQ(read_file("back.txt"), fold_yo(plain));
  }
}

// A straight-alphabet cipher's key cannot turn: it is looked up as it stands, as one word or
// as two joined, and said not to be there when it is not.
TEST_F(FamilyBreak, AKeyThatCannotTurnIsLookedUpAsItStands) {
  const struct {
    const char* cipher;
    const char* key;
    const char* line;
  } cases[] = {
      {"vigenere", "ЗИМА", "key word:   ЗИМА (found in the dictionary 4.)\n"},
      {"beaufort", "ЗИМНИЙВЕЧЕР", "key word:   ЗИМНИЙВЕЧЕР (two words joined, ЗИМНИЙ and ВЕЧЕР, found in the dictionaries 6. and 5.)\n"},
      {"variant", "ЪЫЬЪЫ", "key word:   ЪЫЬЪЫ (not in the dictionary 5.)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cipher);
    write_file("plain.txt", prose_slice(600000, 400));
    const RunResult e = run_program(binary(), {"--encipher", "--cipher", c.cipher, "--key", c.key, "plain.txt", "-o", "cipher.txt"});
    ASSERT_EQ(e.status, 0) << e.err;
    const RunResult r = solve({"--seed", "1", "--threads", "2", "--cipher", c.cipher, "cipher.txt", "-o", "back.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace morvane::test::solver
