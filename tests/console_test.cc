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
