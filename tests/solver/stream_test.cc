// The deciphering pass reads the text in blocks: any cut between two blocks, even inside a
// UTF-8 sequence, gives the same plaintext as the whole text at once.
#include <gtest/gtest.h>

#include "platform/charset.h"
#include "platform/cp866.h"
#include "solver/decipher_stream.h"
#include "solver/scan.h"

namespace morvane::solver {
namespace {

std::array<std::uint8_t, kLetters> reversed_alphabet() {
  std::array<std::uint8_t, kLetters> a{};
  for (int q = 0; q < kLetters; ++q) a[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(kLetters - 1 - q);
  return a;
}

std::string decipher_in_two(const std::string& text, std::size_t cut, Encoding in, Encoding out) {
  DecipherStream d(in, out, {3, 1, 4}, reversed_alphabet());
  std::string s;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  d.feed(p, cut, s);
  d.feed(p + cut, text.size() - cut, s);
  d.finish(s);
  return s;
}

TEST(StreamTest, AnyCutGivesTheSamePlaintext) {
  // Letters of both cases, Ё, a three-byte and a four-byte character, malformed bytes
  // (a stray continuation, a cut sequence, an overlong form) and a sequence left open.
  const std::string utf8 = "Ёж, Щука и ясень — €😀 \x80 \xE2\x82 Я \xC0\xAF ю\xD0";
  const std::string cp866 = utf8_to_cp866("Ёж, Щука и ясень -- № ░ Я ю");
  // 0x98 stands for no character in Windows-1251.
  const std::string cp1251 = *convert_charset("Ёж, Щука и ясень — № « Я ю", "UTF-8", "CP1251") + "\x98 я";
  const std::string koi8 = *convert_charset("Ёж, Щука и ясень ░ ≤ Я ю", "UTF-8", "KOI8-R");
  for (const auto& [text, in] : {std::pair{utf8, Encoding::utf8}, std::pair{cp866, Encoding::cp866},
                                 std::pair{cp1251, Encoding::cp1251}, std::pair{koi8, Encoding::koi8r}}) {
    for (const Encoding out : kEncodings) {
      const std::string whole = decipher_in_two(text, text.size(), in, out);
      for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_EQ(decipher_in_two(text, cut, in, out), whole) << "cut at " << cut;
    }
  }
}

TEST(StreamTest, LettersCountedAsTheFirstPassCounts) {
  const std::string utf8 = "Ёж, Щука и ясень — €😀 \x80 \xE2\x82 Я \xC0\xAF ю\xD0";
  Scanner scan(100);
  scan.feed(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
  scan.finish();
  DecipherStream d(Encoding::utf8, Encoding::utf8, {0}, reversed_alphabet());
  std::string s;
  d.feed(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), s);
  d.finish(s);
  EXPECT_EQ(scan.letters(Encoding::utf8).letters, 14u);
  EXPECT_EQ(d.letters(), 14u);
  // Four malformed sequences against a text that no single-byte encoding reads: UTF-8.
  EXPECT_EQ(scan.detected(), Encoding::utf8);
  // Under the reversed alphabet and a zero key letter index i becomes 31 - i, in its case.
  EXPECT_EQ(s.substr(0, 4), "Ъщ");
}

}  // namespace
}  // namespace morvane::solver
