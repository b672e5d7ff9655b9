// Conversions through iconv: what a target lacks, malformed input, the byte tables of
// the single-byte sets, and the locale's character set read from the environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/charset.h"

namespace morvane {
namespace {

TEST(Charset, ConvertsWithAFallbackForWhatTheTargetLacks) {
  struct Case {
    std::string text;
    const char* from;
    const char* to;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"Ёж ёж", "UTF-8", "KOI8-R", "\xB3\xD6 \xA3\xD6"},
      {"«Ёж» — 5 €", "UTF-8", "CP866", "<<\xF0\xA6>> -- 5 EUR"},  // look-alikes
      {"ж\xFF" "ж", "UTF-8", "CP1251", "\xE6?\xE6"},           // a malformed byte
      {"ж\xD0", "UTF-8", "CP1251", "\xE6?"},                      // a cut sequence
      {"漢字", "UTF-8", "CP1251", "??"},                           // no look-alike
      {"\xE6\x98", "CP1251", "UTF-8", "ж?"},                      // a byte that is no character
      {"", "UTF-8", "CP866", ""},
  };
  for (const Case& c : cases) {
    const auto got = convert_charset(c.text, c.from, c.to);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want) << c.from << " -> " << c.to;
  }
  EXPECT_FALSE(convert_charset("x", "UTF-8", "NO-SUCH-SET").has_value());
}

TEST(Charset, SingleByteTables) {
  const auto koi = single_byte_charset("KOI8-R");
  ASSERT_TRUE(koi.has_value());
  EXPECT_EQ((*koi)[0xC1], 0x430);  // а
  EXPECT_EQ((*koi)[0xE1], 0x410);  // А
  EXPECT_EQ((*koi)[0xB3], 0x401);  // Ё
  EXPECT_EQ((*koi)['A'], 'A');
  const auto win = single_byte_charset("CP1251");
  ASSERT_TRUE(win.has_value());
  EXPECT_EQ((*win)[0xC0], 0x410);
  EXPECT_EQ((*win)[0x98], -1);  // stands for nothing
  EXPECT_FALSE(single_byte_charset("NO-SUCH-SET").has_value());
}

TEST(Charset, TheCLocaleCountsAsUtf8) {
  const char* old = std::getenv("LC_ALL");
  const std::string kept = old ? old : "";
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    EXPECT_EQ(environment_charset(), "UTF-8") << locale;
  }
  if (old) setenv("LC_ALL", kept.c_str(), 1);
  else unsetenv("LC_ALL");
}

}  // namespace
}  // namespace morvane
