#include <gtest/gtest.h>
#include "platform/cp866.h"
using namespace morvane;
TEST(Cp866, RoundTrip) { EXPECT_EQ(utf8_to_cp866(cp866_to_utf8("\x80\x9F\xFB")), "\x80\x9F\xFB"); }
