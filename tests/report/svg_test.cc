// The report's markup writer and its forms of numbers: what every element, attribute and
// text of the page goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "solver/report/format.h"
#include "solver/report/svg.h"

namespace morvane::solver::report {
namespace {

TEST(Xml, ClosesEmptyElementsInTheirTagAndOthersAfterTheirContent) {
  std::string out;
  Xml x(out);
  x.open("g").attr("id", "a").nl();
  x.open("rect").attr("width", 6).close().nl();
  x.open("text").attr("x", Px{1.5}).text("").close();
  x.open("title").open("b").close().close();
  x.close().nl();
  EXPECT_EQ(out, "<g id=\"a\">\n<rect width=\"6\" />\n<text x=\"1.5\"></text><title><b /></title></g>\n");
}

TEST(Xml, EscapesTextAndAttributesAndReplacesWhatXmlCannotHold) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<a & b> \"c\" 'd'", "&lt;a &amp; b&gt; &quot;c&quot; &#39;d&#39;"},
      {"Ёж\r\nё", "Ёж\nё"},                                 // CR dropped
      {"a\x01" "b\x1B", "a\uFFFDb\uFFFD"},                   // controls
      {"\xFF\xC0\xAF \xED\xA0\x80", "\uFFFD\uFFFD \uFFFD"},  // a bad byte, an overlong pair, a surrogate
      {"\tтаб", "\tтаб"},
  };
  for (const Case& c : cases) {
    std::string text, attr;
    Xml(text).open("p").text(c.in).close();
    Xml(attr).open("p").attr("data-v", c.in).close();
    EXPECT_EQ(text, std::string("<p>") + c.out + "</p>") << c.in;
    EXPECT_EQ(attr, std::string("<p data-v=\"") + c.out + "\" />") << c.in;
  }
  std::string one;
  Xml(one).open("p").text(U'<').text(U'Я').close();
  EXPECT_EQ(one, "<p>&lt;Я</p>");
  std::string style;
  Xml(style).open("style").verbatim("a > b { font: \"x\"; }").close();
  EXPECT_EQ(style, "<style>a > b { font: \"x\"; }</style>");
}

TEST(Xml, AttributesOfEveryKind) {
  std::string out;
  Xml(out).open("c").attr("px", Px{12.345}).attr("raw", Raw{0.1}).attr("n", std::size_t{7}).attr("b", false).close();
  EXPECT_EQ(out, "<c px=\"12.35\" raw=\"0.1\" n=\"7\" b=\"false\" />");
}

TEST(Numbers, CoordinatesAndExactValues) {
  struct Case {
    double v;
    const char* px;
    const char* raw;
  } cases[] = {
      {720, "720", "720"},       {3.10, "3.1", "3.1"},          {-0.001, "0", "-0.001"},
      {0.045, "0.04", "0.045"},  {1.0 / 32, "0.03", "0.03125"}, {NAN, "0", "NaN"},
      {HUGE_VAL, "0", "Infinity"}, {-HUGE_VAL, "0", "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(px(c.v), c.px) << c.v;
    EXPECT_EQ(raw(c.v), c.raw) << c.v;
  }
  EXPECT_EQ(raw_list({0.5, -2.25}), "0.5 -2.25");
  EXPECT_EQ(raw_list({}), "");
}

TEST(Numbers, ForTheReaderTheRussianWay) {
  EXPECT_EQ(num(-2.3874, 3), "−2,387");
  EXPECT_EQ(num(-0.0001, 3), "0,000");  // no minus before a zero
  EXPECT_EQ(num(NAN, 2), "—");
  EXPECT_EQ(count(1234), "1234");
  EXPECT_EQ(count(1234567), "1\u202F234\u202F567");
  struct Case {
    std::uint64_t n;
    const char* words;
  } cases[] = {{1, "1 буква"}, {2, "2 буквы"}, {4, "4 буквы"}, {5, "5 букв"}, {11, "11 букв"},
               {12, "12 букв"}, {21, "21 буква"}, {22, "22 буквы"}, {111, "111 букв"}, {0, "0 букв"}};
  for (const Case& c : cases) EXPECT_EQ(letters_phrase(c.n), c.words) << c.n;
  EXPECT_EQ(seconds_phrase(0.8126), "0,813 с");
  EXPECT_EQ(seconds_phrase(123.4), "123 с");
  EXPECT_EQ(seconds_phrase(-1), "—");
}

}  // namespace
}  // namespace morvane::solver::report
