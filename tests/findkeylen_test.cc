// The key-length stage: column counts and ICs, the qualifying interval, the choice of
// the proposed length, the listing screens and the typed length.
#include "analysis/findkeylen.h"
#include "dialogue/findkeylen.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/tallies.h"
#include "dialogue/run_end.h"
#include "test_util.h"
#include "reference/reference.h"

namespace morvane::test {
namespace {

// Bytes that are not letters, spread through a source: they must change nothing.
std::string with_noise(const std::string& letters) {
  static const std::string noise[] = {" ", "\n", "a", cp("б"), cp("Ё"), ",", "\t", "Z", cp("я")};
  std::string s;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i % 3 == 0) s += noise[i % std::size(noise)];
    s += letters[i];
  }
  return s + "\n";
}

const std::string kOpening = cp("\n*** Нахождение длины ключевого слова ***\n\nПоказать подробно? ('Enter' - Да)");

std::string proposal(int length) {
  return cp("\n\nБольше всего подходит длина = ") + std::to_string(length) + cp("\nВведите ваш вариант:");
}

using FindKeyLenTest = ConsoleTest;

TEST_F(FindKeyLenTest, ThreeAAndTwoBHaveIcPointFour) {
  open_source(cp("А б,Б\nАzБ А."));
  ref::count_column(1, 0);
  EXPECT_EQ(ref::memory.ic_counts[0], 3);
  EXPECT_EQ(ref::memory.ic_counts[1], 2);
  // S = 3*2 + 2*1 = 8, N = 5, D = 20.
  EXPECT_EQ(ref::column_ic(1, 0), 0.4);
}

TEST_F(FindKeyLenTest, ColumnsCountEveryLetterReadButUseTheNominalLength) {
  open_source(with_noise(cp("АБВГДЕЖЗ")));
  const char* columns[] = {"АГЖ", "БДЗ", "ВЕ"};
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    ref::count_column(3, j);
    Tally want{};
    for (const char c : cp(columns[j])) ++want[static_cast<unsigned char>(c) - 0x80];
    EXPECT_EQ(ref::memory.ic_counts, want);
    EXPECT_EQ(ref::column_ic(3, j), 0.0);
  }
  // Seven А at length 3: column 0 counts three letters, but N = 7 div 3 = 2, so
  // S = 6, D = 2; column 1: two letters, N = 2, IC 1; column 2: N = 5 div 3 = 1, no IC.
  open_source(cp("ААААААА"));
  const double want_ic[] = {3.0, 1.0, 0.0};
  for (int j = 0; j < 3; ++j) {
    ref::count_column(3, j);
    EXPECT_EQ(ref::column_ic(3, j), want_ic[j]) << "column " << j;
  }
}

TEST_F(FindKeyLenTest, ColumnsWithoutTwoLettersHaveNoIc) {
  // Two equal letters in one column of nominal length 1 (positions 0 and 16 of 17
  // letters at length 16): S = 2, D = 0.
  open_source(cp("ЖАААААААААААААААЖ"));
  ref::count_column(16, 0);
  EXPECT_EQ(ref::memory.ic_counts[6], 2);
  EXPECT_EQ(ref::column_ic(16, 0), 0.0);
  open_source("");
  ref::count_column(16, 15);
  EXPECT_EQ(ref::column_ic(16, 15), 0.0);
  Tally lone{};
  lone[3] = 1;
  EXPECT_EQ(ic_of(lone, 1), 0.0);
  EXPECT_EQ(ic_of(lone, 0), 0.0);
}

TEST_F(FindKeyLenTest, CountsOfLongColumnsDoNotOverflow) {
  // 100,000 equal letters: n(n-1) and N(N-1) exceed 32 bits.
  Tally one_letter{};
  one_letter[0] = 100000;
  EXPECT_NEAR(ic_of(one_letter, 100000), 1.0, 1e-6);
  Tally halves{};
  halves[0] = halves[1] = 60000;
  EXPECT_NEAR(ic_of(halves, 120000), 59999.0 / 119999.0, 1e-6);
}

TEST(IcInterval, EndsAreTheFloatsNearestToTheBounds) {
  EXPECT_TRUE(ic_qualifies(0.045f));
  EXPECT_TRUE(ic_qualifies(0.065f));
  EXPECT_TRUE(ic_qualifies(0.055f));
  EXPECT_FALSE(ic_qualifies(std::nextafter(0.045f, 0.0f)));
  EXPECT_FALSE(ic_qualifies(std::nextafter(0.065f, 1.0f)));
  EXPECT_FALSE(ic_qualifies(0.0f));
  EXPECT_FALSE(ic_qualifies(1.0f));
}

// Crafted texts of known qualifying columns per trial length; the listing's marks
// confirm the counts, then the rules give the proposal.
struct ChoiceCase {
  const char* name;
  const char* text;
  std::array<int, 16> qualifying;  // columns marked at lengths 1..16
  int proposal;
};

const ChoiceCase kChoiceCases[] = {
    {"nothing qualifies: proposal 0",
     "ЗЮТЗЯАЮАНЖЯБПЫАЦДОЖЧСИЬХШФЫВОВЛНЦОЖИВМЭЖЖТЭУЮЙУТБЩВЮПФЕГЧЧШЯ"
     "ХЗГЧЫИХВМЛККОАМАЩЦЖУИШЯЕЯЫЯСЧМЪОЦЪХАКЫБХЩЬЕРЙДЕБЬАСПСПЛМТСКГ"
     "РКСТЭЪЬЮЧКУШХЪМФЖГЩЫРЧБЩЙВУЬТОЬЗБРУЫГАИЩГУЩТУУКЪРДАВНШВМШМЦЖ"
     "НЪЮНЖШДЯБФДТЩКМЧДХЫЗ",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
    {"share 0.1 and below is never enough",
     "ЗДТВЯПЮПНЖЯБДЫАЦДЖКФСИБХШЛЫБОВЛНЯОЖИВМЪЖЙТЭЦЮЙУТБЩВЮПНЕГЧЧШЯ"
     "ХКГЧЯИНВМУККОАМАЩЦЖЭЖШШЬНЫЯЮЧМЪОАЪХАКЙБХЩЛЕХДДЕБЬАРПСЗЛМТККГ"
     "РКСТЭЪЬЮЧКУШХЪМРЖМЩВШЧБЩЙВШЬЙОЛЗЕРЯЫГУИЩГСДТУОКСРЦАВНШВМШМЦЖ"
     "НЫЮЦЖФДЯБФДТБКМЧДХЫФ",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1}, 0},
    {"length 1 qualifies: every length is its multiple",
     "ЦНЗЧЬЧЕСЦНЛВЯУУЖДЦЦЕОРВЦУЛУЗКШШЗШНЙДВОХШЖОВИФЕЦИДЕЕЛНЛЙШЛЦКН"
     "УХЬИУЗГЬКМЬЛЖВУУЕЙЗШНИЦГЩЖХЛДВЖЦДНЩЩЭЭДОАЭЭКЗЕЦЯЗЕЗОУПБЯЬШУЕ"
     "НЖВЕВКЯЩЫЭЭЦДЛНЛЗЯЦХЕЦЬЕХГШВХЭЖЗЩЖШЭЗШЭЖЛШЬДЖЦНЛХШКВДШВЖСБИН"
     "ЩЬСЗШРПХЗЬОКЬКУШЦЗЦЗ",
     {1, 2, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
    {"2 at 0.5 keeps 3 at 1/3 out, and its multiples 4 and 8 at any share",
     "СМВЛУЖПХЪБГЙУЬЪЮЯБВТВГААУЪЭБУШНННМБЛНШАЮВЬАДБЕЩЫАШАУЯЙЕИГБОУ"
     "ЯЩВАФШБЦЯАФКОЬЮУКАВРНЦМЧЪГАВВЦПХДЖЬНЭВРОПЙАЮХФФЛФЫФЯОДСМЭЙНТ"
     "ОМПОУЛЪШГРАЪГЙВСМФРЗЕСПКОЬРЭГЭБЮГЬЕОВЦСБЙЬРЪВСРЪВЕУЕФЦГЦУЛДЙ"
     "ДЪЮЮКСОЯШВУЯЕФРОКЛЭНЗВЭХЕСООУСУЯЬГНЯВСЪЯДЪФЩХЫРЦКБЪБПТЖШЕЖЮН",
     {0, 1, 1, 3, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
    {"3 at 2/3 replaces 2, then 4 at 0.75 is no multiple of 3",
     "ФЫНЗРПИЫИТЕЦФСВСРЬСЬФЦУУМЩЭИФЧБЗФОФХЗФСХЫШЪЧВРНГТТБЧЮДФЗНЧФЯ"
     "ВДРБЭЗГТЮИЕЬСЧВЗДЗЕНЧЗСЗСФЦЭВЩЦАТГЛЬЫЗЕСИЧИЖВЖФЩЧПЧСЧБФЮЪЯЭГ"
     "ЪЖУСЧНЙЛИБУВБЗФДНЗИФГЦФУЖЧХЫМЩЮУЮЖВКРНЛЦТЩЖЕРМЯЕВЕРТПЖРЭЕБАЙ"
     "ЫЕЙЪЫРВПГЧЫАТУЙЪЕШЪИ",
     {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4},
    {"a multiple of former bests 2 and 3 may replace 4",
     "ЫЮДЯЬЮСОЦМДОШЙРЫШЧСЩЗСЫБИБКРГЯУЩРНППРЕЩСОЫПГРНБКЦДЕНПРШГПЪПФ"
     "ШЙПЭПШФВЕЦМЕХЮХЯШЫЗВГЦПЭЦЪПУЩЮПВПЦХЙЦЩОЙШЮИРЫФУНЦЮЖЧЩСАГУЦХХ"
     "КЮМЭДБЯЧОЯЫГККМСАЗРЛПЪДЕХЙМДЧЙУАЕЧУШЫБУДЮБЧАХАЙИСЧГЖМФОЩВЦХЩ"
     "ЩВЮЪЩКХШАЗШРШЭХЦЮНЯЙ",
     {0, 1, 2, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6},
    {"a tie keeps the shorter length",
     "ВУЯЬМЬЪФЖГЬЩМЭСРРЯХУДТГХЕДОВЕУЭБЛЭМЭЖЯПЯЕНВЧФУЫНЦМСЫЕЪГБЖТАИ"
     "ЯУДДБАХВЬЯПРЕЛПЩЭПОЙЖРЧЙЙБДЩМСЗМЭЮМЦЧАЬЦЖНПЯЯСЙЕТЮЙХЪЧВАЖЕЫФ"
     "ИЮСНФАГЮФЬРЛЛНСЫЕУКИЗЛЖМЭЮЕСЛПКНЭАИЧЬМИМККНЩЛМАГТЮМЕРЯЖОДКЭЩ"
     "УКЗКЫВСТЫЧЬЖШТНУЫЮАЧ",
     {0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4},
};

std::string listing_answers(const char* length) {
  std::string a = "\n";                         // Enter: show the listing
  for (int i = 0; i < 16; ++i) a += "w\n";      // a key after each screen
  return a + length + "\n";
}

TEST_F(FindKeyLenTest, ChoiceOfTheProposedLength) {
  for (const ChoiceCase& c : kChoiceCases) {
    SCOPED_TRACE(c.name);
    answers(listing_answers("7"));
    open_source(with_noise(cp(c.text)));
    const std::size_t before = out().size();
    findkeylen();
    const std::string o = out().substr(before);
    std::vector<std::string> screens;
    for (std::size_t at = o.find('\f'); at != std::string::npos;) {
      const std::size_t next = o.find('\f', at + 1);
      screens.push_back(o.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    ASSERT_EQ(screens.size(), 16u);
    const std::string mark = cp("\t[√]");
    for (int L = 1; L <= 16; ++L) {
      int marks = 0;
      for (std::size_t at = screens[L - 1].find(mark); at != std::string::npos; at = screens[L - 1].find(mark, at + 1))
        ++marks;
      EXPECT_EQ(marks, c.qualifying[L - 1]) << "length " << L;
    }
    EXPECT_TRUE(o.ends_with(proposal(c.proposal))) << "proposal " << c.proposal;
    EXPECT_EQ(g.key_len, 7);
  }
}

// The listing screens of two texts, worked out from their column counts: at length L,
// column j holds N = (letters - j) div L letters by position and its IC is
// S / (N (N - 1)), S the sum of n (n - 1) over the letter counts n of the column, 0 when
// N < 2. A "*" marks an IC in the interval 0.045-0.065.
const char* const kScreensOf40Letters[16] = {
    "0.054*",
    "0.047* 0.076",
    "0.064* 0.051* 0.045*",
    "0.089 0.139 0.056* 0.083",
    "0.036 0.095 0.000 0.190 0.000",
    "0.133 0.067 0.067 0.067 0.000 0.000",
    "0.100 0.000 0.200 0.300 0.100 0.100 0.000",
    "0.000 0.667 0.000 0.167 0.167 0.167 0.000 0.000",
    "0.500 0.167 0.000 0.000 0.000 0.333 0.000 0.333 0.000",
    "0.000 0.000 0.000 0.000 0.000 0.000 0.333 0.000 0.333 0.000",
    "0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 1.000 0.000 0.000",
    "0.333 0.000 0.333 0.333 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000",
    "0.000 0.000 0.000 0.000 0.000 1.000 0.000 0.000 1.000 0.000 0.000 0.000 0.000",
    "0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 1.000 3.000 0.000 0.000 0.000",
    "0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000",
    "0.000 3.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000",
};
const char* const kScreensOfChoiceCase3[16] = {
    "0.034",
    "0.046* 0.032",
    "0.046* 0.030 0.031",
    "0.050* 0.046* 0.053* 0.037",
    "0.031 0.033 0.031 0.031 0.035",
    "0.044 0.032 0.042 0.043 0.042 0.035",
    "0.034 0.029 0.029 0.030 0.044 0.036 0.030",
    "0.046* 0.062* 0.059* 0.047* 0.057* 0.049* 0.049* 0.054*",
    "0.043 0.040 0.028 0.034 0.028 0.071 0.043 0.030 0.037",
    "0.033 0.036 0.040 0.028 0.040 0.036 0.036 0.043 0.043 0.028",
    "0.038 0.029 0.043 0.024 0.038 0.033 0.024 0.043 0.033 0.043 0.021",
    "0.042 0.041 0.076 0.082 0.076 0.035 0.029 0.035 0.041 0.029 0.023 0.035",
    "0.020 0.020 0.033 0.026 0.026 0.033 0.026 0.037 0.029 0.029 0.037 0.022 0.044",
    "0.044 0.029 0.022 0.025 0.033 0.025 0.042 0.033 0.042 0.033 0.017 0.067 0.075 0.033",
    "0.042 0.067 0.019 0.038 0.038 0.019 0.038 0.038 0.019 0.029 0.010 0.038 0.029 0.038 0.019",
    "0.029 0.033 0.143 0.044 0.044 0.099 0.077 0.066 0.088 0.066 0.033 0.044 0.088 0.033 0.033 0.044",
};

// The screens as printed: a page a trial length, a line a column.
std::string listing_screens(const char* const (&rows)[16]) {
  std::string s;
  for (int L = 1; L <= 16; ++L) {
    s += "\f" + cp("\n       [√] - ИС попадает в интервал 0.045-0.065\n       распечатка ИС для длины слова ") +
         std::to_string(L) + "\n";
    std::istringstream columns(rows[L - 1]);
    int j = 0;
    for (std::string ic; columns >> ic; ++j) {
      const bool marked = ic.back() == '*';
      if (marked) ic.pop_back();
      s += "\n" + ic + " \t\t\tj = " + std::to_string(j) + (marked ? cp("\t[√]") : "");
    }
    if (j != L) ADD_FAILURE() << "length " << L << " has " << j << " columns written out";
  }
  return s;
}

TEST_F(FindKeyLenTest, ListingScreensByteForByte) {
  struct Case {
    const char* text;
    int proposal;
    const char* const (&screens)[16];
  } cases[] = {
      // 40 letters: columns of nominal length 0 or 1 at the longer lengths, one of them
      // with a letter counted twice (positions 9 and 25 at length 16).
      {"ВОТПРИШЛАВЕСНАИСНОВАЗАЦВЕВИСАДЫИПОЛЯНЫЕТ", 1, kScreensOf40Letters},
      {kChoiceCases[3].text, 2, kScreensOfChoiceCase3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    open_source(with_noise(cp(c.text)));
    answers("n\n5\n");
    const std::size_t before = out().size();
    findkeylen();
    EXPECT_EQ(out().substr(before), kOpening + proposal(c.proposal));
    EXPECT_EQ(g.key_len, 5);

    answers(listing_answers("5"));
    const std::size_t start = out().size();
    findkeylen();
    EXPECT_EQ(out().substr(start), kOpening + listing_screens(c.screens) + proposal(c.proposal));
    EXPECT_EQ(g.key_len, 5);
  }
}

// The typed length: a number from 1 to 16 is taken; any other answer prints the retry
// and the next line is read. Digits with something behind them are the number of the
// digits. Each answer takes its whole line and no more: the line after the taken one
// is left for the next question.
TEST_F(FindKeyLenTest, TypedLengthMustBeOneToSixteen) {
  const std::string retry = cp("\nДлина ключа - число от 1 до 16. Введите ваш вариант:");
  struct Case {
    const char* typed;
    int retries;
    int key_len;
  } cases[] = {
      {"1\n", 0, 1},
      {"16\n", 0, 16},
      {"  12 \n", 0, 12},
      {"5x5\n", 0, 5},
      {"0\n4\n", 1, 4},
      {"-1\n4\n", 1, 4},
      {"17\n4\n", 1, 4},
      {"abc\n4\n", 1, 4},
      {"+\n4\n", 1, 4},
      {"99999999999999999999\n4\n", 1, 4},
      {"-99999999999999999999\n4\n", 1, 4},
      {"0\n17\nx\n9\n", 3, 9},
      {"0\n-1\n17\nabc\n99999999999999999999\n16\n", 5, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    g.key_len = 0;
    open_source(cp("ААБАБ"));
    answers(std::string("n\n") + c.typed + "next answer\n");
    const std::size_t before = out().size();
    findkeylen();
    std::string want = kOpening + proposal(0);
    for (int i = 0; i < c.retries; ++i) want += retry;
    EXPECT_EQ(out().substr(before), want);
    EXPECT_EQ(g.key_len, c.key_len);
    char rest[32] = {};
    ASSERT_NE(std::fgets(rest, sizeof rest, console.in), nullptr);
    EXPECT_STREQ(rest, "next answer\n");
  }
}

// The one-pass counts of every trial length and the ICs from them against a pass per
// column, bit for bit.
TEST_F(FindKeyLenTest, OnePassCountsEqualTheColumnPasses) {
  const std::string texts[] = {
      uniform_letters(12000, 1),  // longer than the cycles of the one-pass count
      russian_like(3000, 2),
      cp("АБВГДЕЖ"),
      "",
      story_cipher(5065, 1).text,
  };
  for (const std::string& letters : texts) {
    SCOPED_TRACE(letters.size());
    open_source(with_noise(letters));
    ASSERT_EQ(g.letter_total, static_cast<std::int64_t>(letters.size()));
    const ColumnCounts all = count_all_columns(g.source);
    for (int L = 1; L <= 16; ++L)
      for (int j = 0; j < L; ++j) {
        ref::count_column(L, j);
        ASSERT_EQ(all[L - 1][j], ref::memory.ic_counts) << "length " << L << " column " << j;
        const double literal = ref::column_ic(L, j);
        const double fast = ic_of(all[L - 1][j], (g.letter_total - j) / L);
        ASSERT_EQ(std::memcmp(&literal, &fast, sizeof literal), 0) << "length " << L << " column " << j;
        // And both near the quotient of the counts in integers.
        std::int64_t s = 0;
        for (const std::int64_t n : ref::memory.ic_counts) s += n * (n - 1);
        const std::int64_t nominal = (g.letter_total - j) / L;
        const double exact = nominal < 2 ? 0.0 : static_cast<double>(s) / static_cast<double>(nominal * (nominal - 1));
        ASSERT_NEAR(literal, exact, 1e-15 * exact) << "length " << L << " column " << j;
      }
  }
}

}  // namespace
}  // namespace morvane::test
