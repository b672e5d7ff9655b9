// The dictionary search past the extended range: while the products of the table's
// entries stay in range the search compares them as they are; where every product falls
// to zero it compares their logarithms, and keeps the word whose product would be the
// largest if the range were there. Then mode d on ten million letters, where every
// word's product underflows, still names a word; and on prose of fifty thousand to ten
// million letters it keeps the true key word and finds the alphabet.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/findkeyword.h"
#include "analysis/shift_table.h"
#include "analysis/tallies.h"
#include "base/letters.h"
#include "test_util.h"
#include "text/source.h"

namespace morvane::test {
namespace {

// Key length 16: each of the 120 pairs takes the entry of its shift, so a word whose
// letters are all alike scores entry(0)^120, one that alternates two letters mixes two
// entries.
struct Words {
  std::vector<std::string> words;
  std::string dictionary() const {
    std::string d;
    for (const auto& w : words) d += w + "\n";
    return d;
  }
};

constexpr int kLen = 16;

std::string repeated(int letter, int n = kLen) { return std::string(static_cast<std::size_t>(n), static_cast<char>(0x80 + letter)); }

struct Search {
  std::vector<std::string> printed;  // every word that beat the best so far, in order
  KeySearch result;
  int log_tables = 0;                // how often the search asked for the logarithms
};

Search search(const Words& w, const ShiftTable& table, const ShiftTable* logs) {
  ScratchDir dir;
  write_file("dict", w.dictionary());
  TextReader dict;
  EXPECT_TRUE(text_open_read(dict, "dict"));
  Search s;
  const std::function<const ShiftTable&()> log_table = [&]() -> const ShiftTable& {
    ++s.log_tables;
    return *logs;
  };
  s.result = search_dictionary(
      dict, kLen, table,
      [&](const std::vector<std::uint8_t>& word, long double) { s.printed.emplace_back(word.begin(), word.end()); },
      logs ? log_table : std::function<const ShiftTable&()>{});
  return s;
}

// Entries for shift 0 and for shifts 1 and 31 of every pair.
ShiftTable table_of(long double shift0, long double shift1) {
  ShiftTable t{};
  for (auto& plane : t)
    for (auto& row : plane) {
      row[0] = shift0;
      row[1] = row[31] = shift1;
    }
  return t;
}

// The logarithms a table would have with the range: shift 0 at `log0`, 1 and 31 at `log1`.
ShiftTable logs_of(long double log0, long double log1) {
  ShiftTable t;
  for (auto& plane : t)
    for (auto& row : plane) {
      row.fill(-INFINITY);
      row[0] = log0;
      row[1] = row[31] = log1;
    }
  return t;
}

// АААА... takes shift 0 in all 120 pairs; АБАБ... takes shift 1 or 31 in the 64 pairs of
// unlike letters and shift 0 in the 56 of like ones (8 * 7 / 2 * 2 = 56).
const std::string kAllA = repeated(0);
const std::string kAllB = repeated(1);
const std::string kAlternating = [] {
  std::string s;
  for (int i = 0; i < kLen; ++i) s += static_cast<char>(0x80 + i % 2);
  return s;
}();

TEST(KeySearchRange, ProductsInRangeAreComparedAsTheyAre) {
  // 0.5^120 and 0.5^56 * 0.25^64 are well in range; the logarithms, were they asked
  // for, would rank the words the other way.
  const ShiftTable table = table_of(0.5L, 0.25L);
  const ShiftTable misleading = logs_of(-1000, 0);
  const Search s = search({{kAlternating, kAllA, kAllB}}, table, &misleading);
  EXPECT_EQ(s.printed, (std::vector<std::string>{kAlternating, kAllA}));
  EXPECT_EQ(s.result.score, std::pow(0.5L, 120));
  EXPECT_EQ(s.log_tables, 0);
}

TEST(KeySearchRange, ProductsBelowTheRangeAreComparedByTheirLogarithms) {
  // Entries of 1e-100 and 1e-60: every product lies below 1e-4951 and rounds to zero;
  // by the logarithms АБАБ... (56 * -230.26 + 64 * -138.16) beats АААА... (120 * -230.26).
  const long double e0 = 1e-100L, e1 = 1e-60L;
  const ShiftTable table = table_of(e0, e1);
  const ShiftTable logs = logs_of(std::log(e0), std::log(e1));
  const Search s = search({{kAllA, kAlternating, kAllB}}, table, &logs);
  EXPECT_EQ(s.printed, (std::vector<std::string>{kAllA, kAlternating}));
  EXPECT_TRUE(s.result.found);
  EXPECT_EQ(s.result.score, 0.0L);  // what is printed is the product itself
  EXPECT_EQ(std::string(s.result.word.begin(), s.result.word.end()), kAlternating);
  EXPECT_EQ(s.log_tables, 3) << "asked for once for each word whose product is zero";

  // Equal logarithms keep the earlier word; without the logarithms no word is found.
  EXPECT_EQ(search({{kAllA, kAllB}}, table, &logs).printed, std::vector<std::string>{kAllA});
  EXPECT_FALSE(search({{kAllA, kAlternating}}, table, nullptr).result.found);
}

TEST(KeySearchRange, AProductInRangeBeatsEveryProductBelowIt) {
  // АААА... underflows (1e-50^120 = 1e-6000), АБАБ... does not (1e-50^56 * 1e-10^64 =
  // 1e-3440).
  const ShiftTable table = table_of(1e-50L, 1e-10L);
  const ShiftTable logs = logs_of(std::log(1e-50L), std::log(1e-10L));
  ASSERT_EQ(std::pow(1e-50L, 120), 0.0L);
  const Search s = search({{kAllA, kAlternating, kAllB}}, table, &logs);
  EXPECT_EQ(s.printed, (std::vector<std::string>{kAllA, kAlternating}));
  EXPECT_GT(s.result.score, 0.0L);
}

// The logarithms of the entries that fall to zero, from the agreements alone, rank the
// shifts of a pair as their products would with the range: on a pair whose weights are
// in range, they agree with the table's own entries.
TEST(KeySearchRange, LogarithmsOfFallenEntriesAgreeWithTheEntries) {
  ScratchDir dir;
  const std::string text = encipher(russian_like(3000, 5), cp("ЗАМОК"), kMixed);
  write_file("cipher.txt", text);
  TextReader r;
  ASSERT_TRUE(text_open_read(r, "cipher.txt"));
  const auto tallies = count_tallies(r, 5);
  const auto likelihoods = prepare_likelihoods(tallies, column_length(3000, 5));
  const ShiftTable table = shift_table_of(tallies, likelihoods);
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 5; ++j) {
      const Row logs = pair_log_shift_probs(tallies, likelihoods, i, j);
      for (int s = 0; s < kLetters; ++s)
        if (table[i][j][s] > LDBL_MIN) {
          EXPECT_NEAR(static_cast<double>(logs[s]), static_cast<double>(std::log(table[i][j][s])), 1e-6)
              << i << " " << j << " " << s;
        }
    }
}

// Ten million letters: a ciphertext of 50,000 letters with a key of 13, two hundred
// times over. Every word's product falls to zero; the search names the word of the
// highest logarithm, and the run goes on to its end.
TEST(KeySearchRange, TenMillionLetters) {
  ScratchDir dir;
  const std::string key = cp("БЕСЦВЕТКОВЫМИ");
  const std::string once = encipher(russian_like(50'000, 13), key, kMixed);
  std::string text;
  text.reserve(once.size() * 200);
  for (int i = 0; i < 200; ++i) text += once;
  write_file("cipher.txt", text);
  std::string dictionary;
  for (const char* w : {"БЕСЦВЕТКОВЫМИ", "ВОДОНАПОРНОЙЮ", "ПРЕДСТАВИТЕЛЬ", "МИССИСИПСКИМИ", "АААААААААААББ"})
    dictionary += cp(w) + "\n";
  write_file("13.", dictionary);

  // The word of the highest logarithm, each entry's logarithm from the agreements alone.
  TextReader r;
  ASSERT_TRUE(text_open_read(r, "cipher.txt"));
  const std::int64_t n = count_letters(r);
  const auto tallies = count_tallies(r, 13);
  const auto likelihoods = prepare_likelihoods(tallies, column_length(n, 13));
  std::vector<Row> pair_logs;
  for (int i = 0; i < 12; ++i)
    for (int j = i + 1; j < 13; ++j) pair_logs.push_back(pair_log_shift_probs(tallies, likelihoods, i, j));
  std::string best;
  long double best_log = -INFINITY;
  for (std::size_t start = 0; start < dictionary.size(); start += 14) {
    const std::string w = dictionary.substr(start, 13);
    long double l = 0;
    std::size_t p = 0;
    for (int i = 0; i < 12; ++i)
      for (int j = i + 1; j < 13; ++j, ++p) l += pair_logs[p][(w[j] - w[i] + 64) % 32];
    if (l > best_log) {
      best_log = l;
      best = w;
    }
  }

  const RunResult d = run_binary({"d", "cipher.txt", "out.txt"}, "n\n13\nn\n\nn\nn\nn\n\n");
  EXPECT_EQ(d.status, 0) << d.err;
  // The word kept is the last one shown, right before the closing text.
  EXPECT_NE(d.out.find(best + "\t0.000000e+00\n\n" + cp("\nПоследнее слово больше всего подходит")), std::string::npos);
  EXPECT_EQ(d.out.find(cp("В словаре не нашлось подходящего слова")), std::string::npos);
  EXPECT_EQ(d.out.find("nan"), std::string::npos);
}

// The letters of the fortunes-ru prose that the build writes beside the binary.
std::string corpus_letters() {
  const auto path = std::filesystem::path(MORVANE_BINARY).parent_path() / "corpus.txt";
  std::string letters;
  for (const char c : read_file(path.string()))
    if (is_letter(static_cast<unsigned char>(c))) letters += c;
  return letters;
}

// The letters of a result file that match the plaintext, as a share of them.
double share_right(const std::string& result, const std::string& plain) {
  std::size_t n = 0, right = 0;
  for (const char c : result) {
    if (c == '\r' || c == '\n') continue;
    if (n < plain.size() && c == plain[n]) ++right;
    ++n;
  }
  EXPECT_EQ(n, plain.size());
  return static_cast<double>(right) / static_cast<double>(plain.size());
}

// Fifty thousand letters of prose, enciphered with a key of 13 letters as they run on
// twenty and two hundred times: the key keeps its phase across the repeats, so each
// column holds the same letters twenty or two hundred times over. From a million
// letters on, the word products of the search fall below the extended range one after
// another; mode d keeps the true word all the same, and the alphabet it finds with it
// deciphers the text.
TEST(KeySearchRange, TheKeyOfProseIsKeptFromFiftyThousandToTenMillionLetters) {
#ifndef MORVANE_TEST_DICT_DIR
  GTEST_SKIP() << "no dictionaries configured";
#else
  const std::string prose = corpus_letters();
  ASSERT_GE(prose.size(), 50'000u) << "the corpus beside the binary is missing";
  const std::string slice = prose.substr(0, 50'000);
  const std::string key = cp("ПОРАЗИВШИМИСЯ");
  std::mt19937 gen(1313);
  const std::string alph = mixed_alphabet(gen);
  enum class Range { in, either, past };  // where the key's product lies
  struct Case {
    int repeats;
    Range range;
  };
  const Case cases[] = {{1, Range::in}, {20, Range::either}, {200, Range::past}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeats);
    ScratchDir dir;
    std::string plain;
    plain.reserve(slice.size() * static_cast<std::size_t>(c.repeats));
    for (int i = 0; i < c.repeats; ++i) plain += slice;
    write_file("cipher.txt", encipher(plain, key, alph));
    const RunResult d = run_binary({"d", "cipher.txt", "out.txt"}, "n\n13\nn\n\nn\nn\nn\n\n",
                                   {{"MORVANE_DICT_DIR", MORVANE_TEST_DICT_DIR}});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(last_printed_word(d.out), key);
    const bool zero = d.out.find(key + "\t0.000000e+00\n") != std::string::npos;
    if (c.range != Range::either) {
      EXPECT_EQ(zero, c.range == Range::past);
    }
    EXPECT_EQ(read_file("alph_our.txt"), alph);
    EXPECT_GE(share_right(read_file("out.txt"), plain), 0.99);
  }
#endif
}

// A slice of prose whose two candidate words both score 0 in the extended format: the
// search must keep the one whose product is the larger, as the logarithms of the
// probabilities, formed from the posteriors' logarithms alone, say. Entries taken as the
// logarithms of the table's own rounded values, or agreements summed from posteriors
// that the extended format has already rounded away, rank the other word (ТЕРТО) first.
TEST(KeySearchRange, PastTheRangeTheTrueKeyOfProseOutranksAWordOfSmallerProduct) {
  const std::string prose = corpus_letters();
  ASSERT_GE(prose.size(), 589'325u + 49'995u) << "the corpus beside the binary is missing";
  constexpr int kRepeats = 120;  // 5,999,400 letters
  const std::string key = cp("ОБРОК");
  const std::string alph = cp("ОИВЮЦГДЪНМБРУЯАЖХШФЫСКЩПЗЛЧЭЬЕТЙ");
  ScratchDir dir;
  // 49,995 letters are 9,999 turns of the key: the tallies of the slice repeated are
  // those of the slice times the repeats.
  write_file("cipher.txt", encipher(prose.substr(589'325, 49'995), key, alph));
  TextReader r;
  ASSERT_TRUE(text_open_read(r, "cipher.txt"));
  auto tallies = count_tallies(r, 5);
  for (Tally& t : tallies)
    for (auto& n : t) n *= kRepeats;
  const auto likelihoods = prepare_likelihoods(tallies, column_length(49'995 * kRepeats, 5));
  const ShiftTable table = shift_table_of(tallies, likelihoods);
  const auto indices = [](const std::string& w) {
    std::vector<int> k;
    for (const char c : w) k.push_back(letter_index(static_cast<unsigned char>(c)));
    return k;
  };
  const std::string decoy = cp("ТЕРТО");
  ASSERT_EQ(score_word(table, 5, indices(key).data()), 0.0L);
  ASSERT_EQ(score_word(table, 5, indices(decoy).data()), 0.0L);

  std::unique_ptr<ShiftTable> logs;
  const std::function<const ShiftTable&()> log_table = [&]() -> const ShiftTable& {
    if (!logs) logs = std::make_unique<ShiftTable>(log_shift_table_of(tallies, likelihoods));
    return *logs;
  };
  std::vector<std::string> dictionaries = {decoy + "\n" + key + "\n", key + "\n" + decoy + "\n"};
#ifdef MORVANE_TEST_DICT_DIR
  dictionaries.push_back(read_file(std::string(MORVANE_TEST_DICT_DIR) + "/5."));  // every word of five letters
#endif
  for (const std::string& dictionary : dictionaries) {
    write_file("5.", dictionary);
    TextReader dict;
    ASSERT_TRUE(text_open_read(dict, "5."));
    const KeySearch s = search_dictionary(dict, 5, table, {}, log_table);
    EXPECT_TRUE(s.found);
    EXPECT_EQ(std::string(s.word.begin(), s.word.end()), key) << "dictionary of " << dictionary.size() << " bytes";
    EXPECT_EQ(s.score, 0.0L);
  }
}

}  // namespace
}  // namespace morvane::test
