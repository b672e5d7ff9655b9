// The dictionary key search: the word reader, the scoring and printing of improving
// words, and the typed replacement of the key word.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/findkeyword.h"
#include "dialogue/findkeyword.h"
#include "dialogue/report.h"
#include "test_util.h"
#include "reference/reference.h"

namespace morvane::test {
namespace {

const std::string kClosingUtf8 =
    "\nПоследнее слово больше всего подходит для данного текста.\n"
    "        (рассматривались только слова из словаря)\n"
    "\nХотите внести изменения? ('Enter' - Да)";
const std::string kClosing = cp(kClosingUtf8);
const std::string kTypeWord = cp("\nВведите слово:");
const std::string kNoWord = cp("\nВ словаре не нашлось подходящего слова. Введите ключевое слово:");

const std::string kRetry3 = cp("\nНужно слово из 3 больших русских букв. Введите слово:");

class KeySearchTest : public ConsoleTest {
 protected:
  // Opens a dictionary of these bytes for key words of key_len letters.
  void dictionary(int key_len, std::string_view bytes) {
    g.key_len = key_len;
    g.key_buf.assign(static_cast<std::size_t>(key_len), 0);
    write_file("dict", bytes);
    ASSERT_TRUE(text_open_read(g.dict, "dict"));
  }

  // Every word that next_dict_word yields, as letter bytes.
  std::vector<std::string> words() {
    std::vector<std::string> all;
    std::vector<int> w;
    while (ref::next_dict_word(w)) {
      std::string s;
      for (const int i : w) s += static_cast<char>(0x80 + i);
      all.push_back(s);
    }
    return all;
  }

  std::string key() const { return {g.key_buf.begin(), g.key_buf.end()}; }

  // Runs the search; the status of the run's end, or -1 when it returned.
  int search() {
    try {
      findkeyword();
    } catch (const RunEnd& e) {
      return e.status;
    }
    return -1;
  }
};

TEST_F(KeySearchTest, ReaderTakesKeyLenLettersAcrossAnySeparators) {
  struct Case {
    const char* name;
    int key_len;
    std::string bytes;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"blank and line end inside words", 4, cp("АБ ВГ\nДЕЖЗ"), {cp("АБВГ"), cp("ДЕЖЗ")}},
      {"five letters shift the next word", 4, cp("АБВГД\nЕЖЗИ\nЙКЛМ\n"), {cp("АБВГ"), cp("ДЕЖЗ"), cp("ИЙКЛ")}},
      {"lower case is no letter", 4, cp("абвг\nдежз\n"), {}},
      {"Ё, ё, Latin, digits and 0xFF are separators", 4,
       cp("А") + "\xF0" + cp("Б") + "\xF1" + cp("В") + "z9" + cp("Г") + "\xFF\n" + cp("ДЕЖЗ"),
       {cp("АБВГ"), cp("ДЕЖЗ")}},
      {"a word of Ё and Latin letters only", 4, "\xF0\xF0\xF0\xF0\nABCD\n\xFF\xFF\xFF\xFF", {}},
      {"Ctrl-Z ends the file", 4, cp("АБВГ\n") + "\x1A" + cp("ДЕЖЗ\n"), {cp("АБВГ")}},
      {"carriage returns are dropped", 4, cp("АБВГ\r\nДЕЖЗ\r\n"), {cp("АБВГ"), cp("ДЕЖЗ")}},
      {"a short fragment at the end is no word", 4, cp("АБВГ\nДЕЖ\n"), {cp("АБВГ")}},
      {"a fragment alone", 4, cp("АБ"), {}},
      {"no letters at all", 4, "\n\n  \n", {}},
      {"empty file", 4, "", {}},
      {"last word without a line end", 3, cp("ЯЮЭ ЬЫЪ"), {cp("ЯЮЭ"), cp("ЬЫЪ")}},
      {"one-letter words", 1, cp("А Я\nЮ"), {cp("А"), cp("Я"), cp("Ю")}},
      {"fifteen letters", 15, cp("АБВГДЕЖЗИЙКЛМНО\nПРСТУФХЦЧШЩЪЫЬЭ"),
       {cp("АБВГДЕЖЗИЙКЛМНО"), cp("ПРСТУФХЦЧШЩЪЫЬЭ")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    dictionary(c.key_len, c.bytes);
    EXPECT_EQ(words(), c.words);
    std::vector<int> w;
    EXPECT_FALSE(ref::next_dict_word(w)) << "the end stays the end";
  }
}

// Key length 2: the score of a word is the table entry of its shift.
TEST_F(KeySearchTest, PrintsEachImprovingWordAndKeepsTheEarlierOfEqualScores) {
  dictionary(2, cp("ББ\nАБ\nВГ\nАВ\nГЕ\nБД\nАА\n"));
  g.shift_table[0][1][1] = 0.25L;  // АБ, ВГ
  g.shift_table[0][1][2] = 0.5L;   // АВ, ГЕ
  g.shift_table[0][1][3] = 0.25L;  // БД
  answers("n\n");
  EXPECT_EQ(search(), -1);
  EXPECT_EQ(out(), cp("АБ") + "\t2.500000e-01\n\n" + cp("АВ") + "\t5.000000e-01\n\n" + kClosing);
  EXPECT_EQ(key(), cp("АВ"));
}

// A read error in the dictionary ends the run after every word before it has been
// scored and shown. The second block of the file is read from a folder.
TEST_F(KeySearchTest, ReadErrorComesAfterTheWordsBeforeIt) {
  dictionary(2, cp("ББ\nАБ\nВГ\nАВ\nГЕ\nБД\nАА\n"));
  g.shift_table[0][1][1] = 0.25L;  // АБ, ВГ
  g.shift_table[0][1][2] = 0.5L;   // АВ, ГЕ
  g.shift_table[0][1][3] = 0.75L;  // БД, read with АА just before the error
  ASSERT_TRUE(text_fill(g.dict));
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_GE(::dup2(folder, g.dict.fd), 0);
  ::close(folder);
  answers("n\n");
  EXPECT_EQ(search(), kStatusIo);
  EXPECT_EQ(out(), cp("АБ") + "\t2.500000e-01\n\n" + cp("АВ") + "\t5.000000e-01\n\n" + cp("БД") +
                       "\t7.500000e-01\n\n");
  EXPECT_EQ(err(), std::string("\nDictionary read error!: ") + std::strerror(EISDIR) + "\n");
}

// The pairs (0,1), (0,2), (1,2) select the shifts of their letters, modulo 32.
TEST_F(KeySearchTest, ScoreMultipliesTheEntriesOfEveryPair) {
  dictionary(3, cp("АГБ\nАБГ\nГБА\n"));
  g.shift_table[0][1][1] = 0.5L;     // АБГ: Б-А
  g.shift_table[0][2][3] = 0.25L;    //      Г-А
  g.shift_table[1][2][2] = 0.125L;   //      Г-Б
  g.shift_table[0][1][30] = 0.5L;    // ГБА: Б-Г
  g.shift_table[0][2][29] = 0.5L;    //      А-Г
  g.shift_table[1][2][31] = 0.5L;    //      А-Б
  answers("n\n");
  EXPECT_EQ(search(), -1);
  EXPECT_EQ(out(), cp("АБГ") + "\t1.562500e-02\n\n" + cp("ГБА") + "\t1.250000e-01\n\n" + kClosing);
  EXPECT_EQ(key(), cp("ГБА"));
}

TEST_F(KeySearchTest, KeyLengthOneKeepsTheFirstWordWithScoreOne) {
  dictionary(1, cp("Ж\nА\nЯ\n"));
  answers("n\n");
  EXPECT_EQ(search(), -1);
  EXPECT_EQ(out(), cp("Ж") + "\t1.000000e+00\n\n" + kClosing);
  EXPECT_EQ(key(), cp("Ж"));
}

// Nothing scored above zero (every word selects a zero entry, or the dictionary holds
// no word): the closing question is still asked, and without a typed word the program
// says so and asks for the key word.
TEST_F(KeySearchTest, NoScoringWordAsksForTheKeyWord) {
  struct Case {
    const char* name;
    std::string dict;
  };
  for (const Case& c : {Case{"every score zero", cp("АА\nББ\n")}, Case{"no word", cp("абв\n")},
                        Case{"fragment only", cp("Я")}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    dictionary(2, c.dict);
    g.shift_table[0][1][1] = 1.0L;  // no word of the cases has shift 1
    answers("n\n" + cp("ЯЮ\n"));
    EXPECT_EQ(search(), -1);
    EXPECT_EQ(out(), kClosing + kNoWord);
    EXPECT_EQ(key(), cp("ЯЮ"));
  }
}

TEST_F(KeySearchTest, EnterReplacesTheFoundWordWithATypedOne) {
  dictionary(3, cp("АБВ\n"));
  g.shift_table[0][1][1] = g.shift_table[0][2][2] = g.shift_table[1][2][1] = 1.0L;
  answers("\n" + cp("ЖУК\n"));
  EXPECT_EQ(search(), -1);
  EXPECT_EQ(out(), cp("АБВ") + "\t1.000000e+00\n\n" + kClosing + kTypeWord);
  EXPECT_EQ(key(), cp("ЖУК"));
}

// A typed word that is not exactly key_len capital letters is refused with a message and
// asked again, and never reaches key_buf (nor grows it). The same rule holds at both
// questions that take a word here and at the typed key word of mode d
// (BreakCipherTest.TypedKeyWordOpensNoDictionary), which all read it alike.
TEST_F(KeySearchTest, TypedWordMustBeKeyLenCapitals) {
  struct Word {
    const char* name;
    std::string typed;
  };
  const Word bad[] = {
      {"too short", cp("ЖУ")},
      {"too long", cp("ЖУКИ")},
      {"lower case", cp("жук")},
      {"Latin", "ABC"},
      {"a digit", cp("ЖУ1")},
      {"Ё", cp("Ж") + "\xF0" + cp("К")},
      {"UTF-8 without the console mode", "ЖУК"},
  };
  for (const bool found : {true, false}) {
    SCOPED_TRACE(found ? "after a found word" : "after no word");
    for (const Word& word : bad) {
      SCOPED_TRACE(word.name);
      TearDown();
      SetUp();
      dictionary(3, cp("АБВ\n"));
      if (found) g.shift_table[0][1][1] = g.shift_table[0][2][2] = g.shift_table[1][2][1] = 1.0L;
      answers((found ? "\n" : "n\n") + word.typed + "\n" + word.typed + " " + cp("ЖУК") + "\n" + cp("ЖУК") + "\n");
      EXPECT_EQ(search(), -1);
      const std::string asked = found ? cp("АБВ") + "\t1.000000e+00\n\n" + kClosing + kTypeWord : kClosing + kNoWord;
      // The second line's first word is refused too; the rest of that line is dropped.
      EXPECT_EQ(out(), asked + kRetry3 + kRetry3);
      EXPECT_EQ(key(), cp("ЖУК"));
    }
    // In the UTF-8 console mode the word is read as UTF-8 and taken; the texts come out in
    // UTF-8.
    SCOPED_TRACE("UTF-8 in the UTF-8 console mode");
    TearDown();
    SetUp();
    console.out_utf8 = console.err_utf8 = true;
    dictionary(3, cp("АБВ\n"));
    if (found) g.shift_table[0][1][1] = g.shift_table[0][2][2] = g.shift_table[1][2][1] = 1.0L;
    answers(found ? "\nЖУК\n" : "n\nЖУК\n");
    EXPECT_EQ(search(), -1);
    EXPECT_EQ(out(), found ? "АБВ\t1.000000e+00\n\n" + kClosingUtf8 + "\nВведите слово:"
                           : kClosingUtf8 + "\nВ словаре не нашлось подходящего слова. Введите ключевое слово:");
    EXPECT_EQ(key(), cp("ЖУК"));
  }
}

// The retry names the key length, two digits too.
TEST_F(KeySearchTest, RetryNamesAKeyLengthOfTwoDigits) {
  dictionary(16, "");
  answers("n\n" + cp("ДЛИНА\nЗАМОКЗАМОКЗАМОКЗ\n"));
  EXPECT_EQ(search(), -1);
  EXPECT_EQ(out(), kClosing + kNoWord + cp("\nНужно слово из 16 больших русских букв. Введите слово:"));
  EXPECT_EQ(key(), cp("ЗАМОКЗАМОКЗАМОКЗ"));
}

}  // namespace
}  // namespace morvane::test
