// The letters of an alphabet in the four encodings: the 32 Russian ones read and written
// exactly as the letter code of base/ reads and writes them (every code point, every byte,
// every letter in each case), Ё at its own bytes in the 33-letter alphabet, and English
// letters alone in the English one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/letter_code.h"
#include "solver/encoding.h"
#include "solver/text_letters.h"

namespace morvane::test::solver {
namespace {

using morvane::solver::byte_table;
using morvane::solver::Encoding;
using morvane::solver::kEncodings;
using morvane::solver::put_letter;
using morvane::solver::russian_letters;
using morvane::solver::TextLetters;

TEST(TextLetters, Russian32ReadsAndWritesAsTheLetterCode) {
  const TextLetters& l = russian_letters();
  ASSERT_TRUE(l.russian32());
  ASSERT_TRUE(l.cyrillic());
  for (long c = 0; c <= 0x10FFFF; ++c) ASSERT_EQ(l.of(c), unicode_letter(c)) << std::hex << c;
  for (const Encoding e : {Encoding::cp866, Encoding::cp1251, Encoding::koi8r})
    for (int b = 0; b < 256; ++b)
      ASSERT_EQ(l.byte_letters(e)[static_cast<std::size_t>(b)], byte_table(e).letter[static_cast<std::size_t>(b)])
          << static_cast<int>(e) << " " << b;
  for (const Encoding e : kEncodings)
    for (int i = 0; i < kLetters; ++i)
      for (const bool upper : {true, false}) {
        std::string want, got;
        put_letter(want, i, upper, e);
        l.put(got, i, upper, e);
        ASSERT_EQ(got, want) << static_cast<int>(e) << " " << i << " " << upper;
      }
  EXPECT_EQ(l.note(), "А..Я, either case, Ё as Е");
}

TEST(TextLetters, Russian33HasYoAtItsOwnBytes) {
  const TextLetters l(U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  EXPECT_FALSE(l.russian32());
  EXPECT_TRUE(l.cyrillic());
  EXPECT_EQ(l.of(U'Ё'), (LetterCase{6, true}));
  EXPECT_EQ(l.of(U'ё'), (LetterCase{6, false}));
  EXPECT_EQ(l.of(U'Е'), (LetterCase{5, true}));
  EXPECT_EQ(l.of(U'я'), (LetterCase{32, false}));
  const struct {
    Encoding e;
    unsigned char capital, small;
  } yo[] = {{Encoding::cp866, 0xF0, 0xF1}, {Encoding::cp1251, 0xA8, 0xB8}, {Encoding::koi8r, 0xB3, 0xA3}};
  for (const auto& y : yo) {
    EXPECT_EQ(l.byte_letters(y.e)[y.capital], (LetterCase{6, true}));
    EXPECT_EQ(l.byte_letters(y.e)[y.small], (LetterCase{6, false}));
    std::string s;
    l.put(s, 6, true, y.e);
    l.put(s, 6, false, y.e);
    EXPECT_EQ(s, std::string({static_cast<char>(y.capital), static_cast<char>(y.small)}));
  }
  std::string u;
  l.put(u, 6, false, Encoding::utf8);
  l.put(u, 7, true, Encoding::utf8);
  EXPECT_EQ(u, "ёЖ");
  EXPECT_EQ(l.word("ёлка"), (std::vector<int>{6, 12, 11, 0}));
}

TEST(TextLetters, EnglishTakesLatinLettersOnly) {
  const TextLetters l(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_FALSE(l.cyrillic());
  EXPECT_EQ(l.of('a'), (LetterCase{0, false}));
  EXPECT_EQ(l.of('Z'), (LetterCase{25, true}));
  EXPECT_EQ(l.of(U'А').index, -1);  // Cyrillic
  EXPECT_EQ(l.of('1').index, -1);
  EXPECT_EQ(l.of(0xE9).index, -1);  // é
  EXPECT_EQ(l.word("Lemon"), (std::vector<int>{11, 4, 12, 14, 13}));
  EXPECT_FALSE(l.word("КОТ"));
  EXPECT_FALSE(l.word("\x8A\x8E\x92"));  // code page 866 bytes are no English letters
  for (const Encoding e : kEncodings) {
    std::string s;
    l.put(s, 0, false, e);
    l.put(s, 25, true, e);
    EXPECT_EQ(s, "aZ");
  }
  EXPECT_EQ(l.note(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ, either case");
}

}  // namespace
}  // namespace morvane::test::solver
