#include <gtest/gtest.h>
#include "platform/cp866.h"
using namespace morvane;
// Both ways against the characters written out (a table wrong in both directions alike
// would still go round), and round.
TEST(Cp866, RoundTrip) {
  EXPECT_EQ(cp866_to_utf8("\x80\x9F\xFB"), "АЯ√");
  EXPECT_EQ(utf8_to_cp866("АЯ√"), "\x80\x9F\xFB");
  EXPECT_EQ(utf8_to_cp866(cp866_to_utf8("\x80\x9F\xFB")), "\x80\x9F\xFB");
}

// One to four bytes, at the edges of each length, and back through the reader.
TEST(Cp866, Utf8WriterAtEveryLength) {
  const struct {
    char32_t c;
    std::string bytes;
  } cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {U'Я', "\xD0\xAF"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {U'░', "\xE2\x96\x91"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string s = "<";
    put_utf8(s, c.c);
    EXPECT_EQ(s, "<" + c.bytes) << static_cast<long>(c.c);
    std::size_t i = 1;
    EXPECT_EQ(utf8_next(s, i), static_cast<long>(c.c));
    EXPECT_EQ(i, s.size());
  }
}
