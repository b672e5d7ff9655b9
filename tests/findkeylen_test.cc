// The key-length stage: column counts and ICs, the qualifying interval, the choice of
// the proposed length, the listing screens and the typed length.
#include "analysis/findkeylen.h"
#include "dialogue/findkeylen.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/tallies.h"
#include "dialogue/report.h"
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

// The IC of column j of trial length L worked out from the letters alone: S summed in a
// float, N = (total - j) div L, S / D in extended rounded to double, kept as a float;
// 0 when D is 0.
float expected_ic(const std::string& letters, int L, int j) {
  std::array<long long, 32> n{};
  for (std::size_t p = static_cast<std::size_t>(j); p < letters.size(); p += static_cast<std::size_t>(L))
    ++n[static_cast<unsigned char>(letters[p]) - 0x80];
  float s = 0;
  for (const long long c : n) s = static_cast<float>(static_cast<long double>(s) + static_cast<long double>(c * (c - 1)));
  const long long nominal = (static_cast<long long>(letters.size()) - j) / L;
  const long long d = nominal * (nominal - 1);
  if (d == 0) return 0;
  return static_cast<float>(static_cast<double>(static_cast<long double>(s) / static_cast<long double>(d)));
}

bool expected_qualifies(const std::string& letters, int L, int j) {
  if ((static_cast<long long>(letters.size()) - j) / L < 2) return false;
  const long double diff = static_cast<long double>(expected_ic(letters, L, j)) - static_cast<long double>(0.055);
  return std::fabs(static_cast<double>(diff)) < 0.01;
}

std::string format(const char* fmt, double v, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v, i);
  return buf;
}

const std::string kOpening = cp("\n*** Нахождение длины ключевого слова ***\n\nПоказать подробно? ('Enter' - Да)");

std::string proposal(int length) {
  char buf[160];
  std::snprintf(buf, sizeof buf, cp("\n\nБольше всего подходит длина = %d\nВведите ваш вариант:").c_str(), length);
  return buf;
}

std::string expected_screen(const std::string& letters, int L) {
  char head[200];
  std::snprintf(head, sizeof head,
                cp("\n       [√] - ИС попадает в интервал 0.045-0.065\n       распечатка ИС для длины слова %d\n").c_str(), L);
  std::string s = "\f" + std::string(head);
  for (int j = 0; j < L; ++j) {
    s += format("\n%.3f \t\t\tj = %d", static_cast<double>(expected_ic(letters, L, j)), j);
    if (expected_qualifies(letters, L, j)) s += cp("\t[√]");
  }
  return s;
}

using FindKeyLenTest = ConsoleTest;

TEST_F(FindKeyLenTest, ThreeAAndTwoBHaveIcPointFour) {
  open_source(cp("А б,Б\nАzБ А."));
  ref::count_column(1, 0);
  EXPECT_EQ(g.ic_counts[0], 3);
  EXPECT_EQ(g.ic_counts[1], 2);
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
    EXPECT_EQ(g.ic_counts, want);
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
  EXPECT_EQ(g.ic_counts[6], 2);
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

TEST_F(FindKeyLenTest, ListingScreensByteForByte) {
  struct Case {
    const char* text;
    int proposal;
  } cases[] = {
      // 40 letters: columns of nominal length 0 or 1 at the longer lengths, one of them
      // with a letter counted twice (positions 9 and 25 at length 16).
      {"ВОТПРИШЛАВЕСНАИСНОВАЗАЦВЕВИСАДЫИПОЛЯНЫЕТ", 1},
      {kChoiceCases[3].text, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string letters = cp(c.text);
    open_source(with_noise(letters));
    answers("n\n5\n");
    const std::size_t before = out().size();
    findkeylen();
    EXPECT_EQ(out().substr(before), kOpening + proposal(c.proposal));
    EXPECT_EQ(g.key_len, 5);

    answers(listing_answers("5"));
    const std::size_t start = out().size();
    findkeylen();
    std::string want = kOpening;
    for (int L = 1; L <= 16; ++L) want += expected_screen(letters, L);
    want += proposal(c.proposal);
    EXPECT_EQ(out().substr(start), want);
    EXPECT_EQ(g.key_len, 5);
    EXPECT_EQ(out().find("nan"), std::string::npos);
    EXPECT_EQ(out().find("inf"), std::string::npos);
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
        ASSERT_EQ(all[L - 1][j], g.ic_counts) << "length " << L << " column " << j;
        const double literal = ref::column_ic(L, j);
        const double fast = ic_of(all[L - 1][j], (g.letter_total - j) / L);
        ASSERT_EQ(std::memcmp(&literal, &fast, sizeof literal), 0) << "length " << L << " column " << j;
        ASSERT_EQ(static_cast<float>(literal), expected_ic(letters, L, j)) << "length " << L << " column " << j;
      }
  }
}

}  // namespace
}  // namespace morvane::test
