// Mixed-alphabet recovery: the Pk(X|Y) table, its listing pages, the alphabet found and
// alph_our.txt, the fast table against position_prob, and recovery from long texts.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/findalpha.h"
#include "dialogue/files.h"
#include "dialogue/findalpha.h"
#include "dialogue/report.h"
#include "dialogue/tallies.h"
#include "reference/reference.h"
#include "test_util.h"

namespace morvane::test {
namespace {

const std::string kHead = cp("\n\n*** Нахождение смешанного алфавита ***\n") + cp("\nРасчет всех значений для Pk(X|Y)") +
                          std::string(32, '.') + cp("\nПоказать подробно? ('Enter - Да')");

std::string result_text(const std::string& alphabet) {
  std::string s = "\n" + cp("\n\nВ результате получен алфавит (сохранен в alph_our.txt):\n\n");
  for (const char c : alphabet) s += std::string(1, c) + " ";
  return s + cp("\n\n\t* Символом 'x' обозначены неизвестные буквы");
}

// The highest entry of the cipher letter's column, the lowest position among equals.
int highest_position(int y) {
  int best = 0;
  for (int a = 1; a < 32; ++a)
    if (g.pk_table[a][y] > g.pk_table[best][y]) best = a;
  return best;
}

// The listing of five А under the key А (one column of five letters; position a reads
// letter a), in percent, worked out from the letter frequencies p: cipher letter А, of
// count 5 (more than half the column), has 100 (p (1 - p))^5 over the sum of that for all
// 32 letters at each position; every other cipher letter, of count 0, 100 (1 - p)^5 over
// its sum.
const char* const kPercentForA[32] = {
    "23.65", "0.02", "0.55", "0.01", "0.10", "19.24", "0.00", "0.02", "9.83", "0.00", "0.19",
    "0.32",  "0.67", "5.91", "29.34", "0.70", "2.73", "2.57", "4.07", "0.01", "0.00", "0.00",
    "0.00",  "0.00", "0.00", "0.00", "0.00", "0.03", "0.00", "0.00", "0.00", "0.05"};
const char* const kPercentForOthers[32] = {
    "2.27", "3.29", "2.96", "3.36", "3.15", "2.32", "3.52", "3.30", "2.48", "3.47", "3.09",
    "3.03", "2.94", "2.58", "2.22", "2.93", "2.72", "2.73", "2.65", "3.32", "3.57", "3.47",
    "3.48", "3.42", "3.58", "3.55", "3.63", "3.24", "3.41", "3.57", "3.52", "3.21"};

// The page of cipher letter y: each position's letter and percentage, two a line, and the
// best position.
std::string listing_page(int y, const char* const (&percent)[32], const std::string& best) {
  std::string s = cp("для '") + static_cast<char>(0x80 + y) + cp("' след-ие вер-ти по норм. алф. :\n");
  for (int a = 0; a < 32; ++a) {
    s += static_cast<char>(0x80 + a) + std::string(" - ") + percent[a] + "\t\t";
    if (a % 2 == 1) s += "\n";
  }
  return s + cp("\nЛучший - '") + best + "'\f";
}

void expect_columns_add_up_to_one() {
  for (int y = 0; y < 32; ++y) {
    long double sum = 0;
    for (int a = 0; a < 32; ++a) {
      ASSERT_TRUE(std::isfinite(g.pk_table[a][y])) << a << " " << y;
      ASSERT_GE(g.pk_table[a][y], 0.0L) << a << " " << y;
      ASSERT_LE(g.pk_table[a][y], 1.0L) << a << " " << y;
      sum += g.pk_table[a][y];
    }
    EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-15) << "cipher letter " << y;
  }
}

void set_key(const std::string& key) {
  g.key_len = static_cast<int>(key.size());
  g.key_buf.assign(key.begin(), key.end());
}

using FindAlphaTest = ConsoleTest;

const std::string kFiveAAlphabet = std::string(14, 'x') + "\x80" + std::string(11, 'x') + "\x81" + std::string(5, 'x');

TEST_F(FindAlphaTest, FiveAWithKeyAPlacesAAtOAndBAtHardSign) {
  write_file("alph_our.txt", std::string(100, '\x85') + "\n");  // an earlier, longer file
  open_source(cp("А А\nА-А.А"));
  set_key(cp("А"));
  build_tallies();
  answers("n\n\n");
  findalpha();
  EXPECT_EQ(out(), kHead + result_text(kFiveAAlphabet));
  // The alphabet found takes the place of the earlier file only when the run ends well.
  EXPECT_EQ(read_file("alph_our.txt"), std::string(100, '\x85') + "\n");
  EXPECT_EQ(commit_written(kStatusOk), kStatusOk);
  EXPECT_EQ(read_file("alph_our.txt"), kFiveAAlphabet);
  EXPECT_EQ(std::string(g.cipher_alph.begin(), g.cipher_alph.end()), kFiveAAlphabet);
  EXPECT_EQ(err(), "");
  expect_columns_add_up_to_one();
}

TEST_F(FindAlphaTest, SavingTheAlphabetReplacesALinkAndSaysWhyItCannotSave) {
  Alphabet a;
  for (int i = 0; i < 32; ++i) a[std::size_t(i)] = std::uint8_t(0x9F - i);
  write_file("other.txt", "keep");
  ASSERT_EQ(::symlink("other.txt", "saved.txt"), 0);
  TextWriter w;
  ASSERT_EQ(save_alphabet(w, "saved.txt", a), 0);
  ASSERT_TRUE(text_commit(w));
  EXPECT_EQ(read_file("saved.txt"), std::string(a.begin(), a.end()));
  EXPECT_EQ(read_file("other.txt"), "keep");  // the link was replaced, not followed

  TextWriter nowhere;
  EXPECT_EQ(save_alphabet(nowhere, "no-such-folder/alph.txt", a), ENOENT);
  EXPECT_FALSE(file_exists("no-such-folder"));
}

TEST_F(FindAlphaTest, ListingHasOnePagePerCipherLetter) {
  open_source(cp("ААААА"));
  set_key(cp("А"));
  build_tallies();
  std::string keys = "\n";
  for (int i = 0; i < 32; ++i) keys += "w\n";
  answers(keys + "\n");
  findalpha();
  commit_written(kStatusOk);
  std::string want = kHead + listing_page(0, kPercentForA, cp("О"));
  for (int y = 1; y < 32; ++y) want += listing_page(y, kPercentForOthers, cp("Ъ"));
  want += result_text(kFiveAAlphabet);
  EXPECT_EQ(out(), want);
  EXPECT_EQ(read_file("alph_our.txt"), kFiveAAlphabet);
  EXPECT_EQ(highest_position(0), 14);
  for (int y = 1; y < 32; ++y) EXPECT_EQ(highest_position(y), 26) << y;
}

TEST_F(FindAlphaTest, FastTableEqualsPositionProbBitForBit) {
  std::mt19937 gen(12);
  std::uniform_int_distribution<int> letter(0, 31);
  auto random_key = [&](int n) {
    std::string k;
    for (int i = 0; i < n; ++i) k += static_cast<char>(0x80 + letter(gen));
    return k;
  };
  struct Case {
    const char* name;
    std::string letters;
    std::string key;
  } cases[] = {
      {"random 600, key of 7", [&] {
         std::string s;
         for (int i = 0; i < 600; ++i) s += static_cast<char>(0x80 + letter(gen));
         return s;
       }(), random_key(7)},
      {"russian-like 900, key of 16", russian_like(900, gen), random_key(16)},
      {"fewer letters than key", cp("ЯЗЫК"), random_key(9)},
      {"5000 А, key А: А's likelihoods all underflow", std::string(5000, '\x80'), cp("А")},
      {"the story 5065, key of 1", story_cipher(5065, 1).text, story_cipher(5065, 1).key},
      {"the story 5065, key of 3", story_cipher(5065, 3).text, story_cipher(5065, 3).key},
      {"the story 3000, key of 8", story_cipher(3000, 8).text, story_cipher(3000, 8).key},
      {"the story 5065, key of 15", story_cipher(5065, 15).text, story_cipher(5065, 15).key},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    open_source(c.letters);
    set_key(c.key);
    build_tallies();
    g.pk_table = pk_table_of(g.col_tally, g.key_buf, likelihood_table());
    expect_columns_add_up_to_one();
    const PkTable fast = g.pk_table;
    ref::memory.position_cache = NormalisingCache{};
    for (int y = 0; y < 32; ++y)
      for (int a = 0; a < 32; ++a) {
        const long double literal = ref::position_prob(a, y);
        ASSERT_EQ(std::memcmp(&literal, &fast[a][y], 10), 0) << "position " << a << " letter " << y;
      }
  }
}

// Recovery from a ciphertext of Russian-like letters with a known key word: the number
// of the 32 positions that findalpha gets right.
struct Recovery {
  std::size_t letters;
  int at_least;     // right positions measured with these draws (32), less a margin
  bool underflows;  // the extended likelihoods of some cipher letter all fall to 0
};

class FindAlphaRecoveryTest : public FindAlphaTest, public ::testing::WithParamInterface<Recovery> {};

TEST_P(FindAlphaRecoveryTest, FindsMostOfTheAlphabetWithoutNaN) {
  std::mt19937 gen(20);
  const std::string alphabet = mixed_alphabet(gen);
  const std::string key = cp("ШИФРОВКА");
  open_source(encipher(russian_like(GetParam().letters, gen), key, alphabet));
  set_key(key);
  build_tallies();
  if (GetParam().underflows) {
    int frequent = 0;  // the cipher letter of the most occurrences
    auto occurrences = [](int y) {
      std::int64_t n = 0;
      for (const Tally& row : g.col_tally) n += row[static_cast<std::size_t>(y)];
      return n;
    };
    for (int y = 1; y < 32; ++y)
      if (occurrences(y) > occurrences(frequent)) frequent = y;
    for (int a = 0; a < 32; ++a) ASSERT_EQ(ref::key_likelihood(a, frequent), 0.0L) << a;
  }
  answers("n\n\n");
  findalpha();
  commit_written(kStatusOk);
  expect_columns_add_up_to_one();
  EXPECT_EQ(out().find("nan"), std::string::npos);
  int right = 0;
  for (int a = 0; a < 32; ++a) right += g.cipher_alph[static_cast<std::size_t>(a)] == static_cast<unsigned char>(alphabet[static_cast<std::size_t>(a)]);
  EXPECT_GE(right, GetParam().at_least);
  RecordProperty("right_positions", right);
  EXPECT_EQ(read_file("alph_our.txt"), std::string(g.cipher_alph.begin(), g.cipher_alph.end()));
}

INSTANTIATE_TEST_SUITE_P(Letters, FindAlphaRecoveryTest,
                         ::testing::Values(Recovery{20000, 30, false}, Recovery{200000, 31, true}),
                         [](const ::testing::TestParamInfo<Recovery>& p) { return std::to_string(p.param.letters); });

}  // namespace
}  // namespace morvane::test
