// The report writer's page, read back with an XML parser: it must be well-formed for any
// input, hold nothing that loads from elsewhere, and show the run's values where the
// charts put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "solver/report.h"
#include "solver/summary.h"

namespace morvane::solver {
namespace {

// A small run that found key length 3: every field filled, a few alphabet positions unsure.
RunRecord sample() {
  RunRecord in;
  in.input_name = "secret.txt";
  in.encoding = "cp866";
  in.model = "/usr/share/morvane/ru.model";
  in.seed_given = true;
  in.seed = 42;
  in.threads = 2;
  in.seconds = 0.8126;
  in.version = "1.0";
  in.letters = 1500;
  in.letters_used = 1000;
  in.confident = true;
  in.score = -2.387;
  in.typical_russian = -2.41;
  in.typical_random = -4.02;
  for (int len = 1; len <= kMaxKeyLen; ++len) {
    ngram::LengthIc& r = in.ic[static_cast<std::size_t>(len - 1)];
    r.key_len = len;
    double sum = 0;
    for (int c = 0; c < len; ++c) {
      const double v = len % 3 == 0 ? 0.054 + 0.001 * c : 0.033 + 0.0005 * c;
      r.columns.push_back(v);
      sum += v;
    }
    r.mean = sum / len;
  }
  in.lengths = {{3, -2.387}, {6, -2.45}, {1, -3.95}};
  in.key_len = 3;
  in.course = {-4.0, -3.5, -3.0, -2.6, -2.4, -2.387};
  in.key_word = "КОТ";
  in.key_confidence = {0.05, 0.002, 0.0004};  // 50, 2 and 0.4 nats over the sample
  in.rotation.shift = 5;
  in.rotation.found = DictionaryFound::found;
  for (int q = 0; q < kLetters; ++q) {
    in.alphabet[static_cast<std::size_t>(q)] = (q * 5 + 7) % kLetters;  // 5 is prime to 32
    // 0.01 nats a letter over 1000 letters is 10 nats; positions 30 and 31 fall below 3.
    in.confidence[static_cast<std::size_t>(q)] = q >= 30 ? 0.001 : 0.01 + 0.001 * q;
    in.plain_counts[static_cast<std::size_t>(q)] = 10 + q;
    in.cipher_counts[static_cast<std::size_t>(q)] = 40 - q;
  }
  in.top = {{3, "КОТ", -2.387, true, "МЫ С БРАТОМ ХОДИЛИ ТУДА ПЕШКОМ", "ТБКАЕХОПЛМВЯДЖГЁЗЫИЙУНРСЬФЦЧШЩЪЭЮ"},
            {3, "КИТ", -2.45, false, "МЫ С БРАТЕМ ХОДИЛИ ТУДА ПЕШКОМ", "ТБКАЕХОПЛМВЯДЖГЁЗЫИЙУНРСЬФЦЧШЩЪЭЮ"}};
  in.plain_text = "Кот, кот!\nАбв";
  in.cipher_text = "Щюф, щюф!\nЯэь";
  return in;
}

// A parsed page with its errors, and XPath queries that give strings.
class Page {
 public:
  explicit Page(const std::string& html) {
    xmlSetGenericErrorFunc(&errors_, &Page::on_error);
    doc_ = xmlReadMemory(html.data(), static_cast<int>(html.size()), "report.html", "UTF-8", XML_PARSE_NONET);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (doc_) {
      ctx_ = xmlXPathNewContext(doc_);
      xmlXPathRegisterNs(ctx_, BAD_CAST "h", BAD_CAST "http://www.w3.org/1999/xhtml");
      xmlXPathRegisterNs(ctx_, BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
    }
  }
  ~Page() {
    if (ctx_) xmlXPathFreeContext(ctx_);
    if (doc_) xmlFreeDoc(doc_);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  bool ok() const { return doc_ != nullptr && errors_.empty(); }
  const std::string& errors() const { return errors_; }

  // The string value of every node the expression selects.
  std::vector<std::string> all(const std::string& xpath) const {
    std::vector<std::string> out;
    if (!ctx_) return out;
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx_);
    if (!r) {
      ADD_FAILURE() << "bad XPath " << xpath;
      return out;
    }
    if (r->nodesetval)
      for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
        xmlChar* s = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
        out.emplace_back(s ? reinterpret_cast<const char*>(s) : "");
        xmlFree(s);
      }
    xmlXPathFreeObject(r);
    return out;
  }
  // The one value the expression selects ("<none>" or "<many>" otherwise).
  std::string one(const std::string& xpath) const {
    const auto v = all(xpath);
    return v.size() == 1 ? v[0] : v.empty() ? "<none>" : "<many>";
  }

 private:
  static void on_error(void* ctx, const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    *static_cast<std::string*>(ctx) += buf;
  }
  std::string errors_;
  xmlDocPtr doc_ = nullptr;
  xmlXPathContextPtr ctx_ = nullptr;
};

double number(const std::string& s) { return std::stod(s); }

// ---------------------------------------------------------------- well-formed, self-contained

struct PageCase {
  const char* name;
  RunRecord (*make)();
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

RunRecord hostile() {
  RunRecord in = sample();
  in.input_name = "<script>alert(1)</script> & \"x\" 'y' \xFF\xFE bad \x01\x1B utf-8 \xED\xA0\x80";
  in.key_word = "</b><i>";
  in.model = "]]> <!-- -->";
  in.version = "1.0\" onload=\"x";
  in.encoding = "<utf-8>";
  in.plain_text = "<b>&amp;</b> \"Кот\" \x01\r\nё\xC0\xAF Ёж";
  in.cipher_text = "<i>&amp;</i> \"Щюф\" \x01\r\nь\xC0\xAF Щю";
  in.top = {{3, "<&>", -2.4, true, "<b>&amp;</b>", "<&>"}, {6, "\"'", -2.5, false, "\"'</td>", "\"'"}};
  return in;
}
RunRecord empty() { return RunRecord{}; }
RunRecord unconfident() {
  RunRecord in = sample();
  in.confident = false;
  in.score = -3.9;
  return in;
}
RunRecord given() {
  RunRecord in = sample();
  in.key_given = in.alphabet_given = in.key_len_given = true;
  in.rotation.found = DictionaryFound::not_checked;
  std::fill(in.confidence.begin(), in.confidence.end(), 0.0);
  in.lengths = {{3, -2.387}};
  in.course.clear();
  return in;
}
RunRecord long_run() {
  RunRecord in = sample();
  in.letters = 1000000;
  for (int i = 0; i < 50000; ++i) in.course.push_back(-4 + 1.6 * i / 50000.0);
  in.lengths.push_back({20, -2.6});  // a length beyond the trial range
  std::string plain, cipher;
  for (int i = 0; i < 20000; ++i) plain += "АБВГД ", cipher += "ЯЮЭЬЫ ";
  in.plain_text = plain;
  in.cipher_text = cipher;
  return in;
}
RunRecord odd_numbers() {
  RunRecord in = sample();
  in.score = std::nan("");
  in.typical_random = -HUGE_VAL;
  in.ic[2].columns = {std::nan(""), 0.05, HUGE_VAL};
  in.seconds = -1;
  in.key_len = 0;
  return in;
}

class WellFormed : public ::testing::TestWithParam<PageCase> {};

TEST_P(WellFormed, ParsesAndHoldsEveryPart) {
  const Page page(report_html(GetParam().make()));
  ASSERT_TRUE(page.ok()) << page.errors();
  EXPECT_EQ(page.one("/h:html/@lang"), "ru");
  EXPECT_EQ(page.one("/h:html/h:head/h:meta/@charset"), "utf-8");
  EXPECT_EQ(page.all("/h:html/h:head/h:meta[@name='viewport']").size(), 1u);
  for (const char* id : {"verdict", "ic-chart", "ic-band", "ic-russian", "ic-random", "scores", "freq-chart", "alphabet-strip",
                         "key-word", "dictionary-check", "rotation", "text", "facts"})
    EXPECT_EQ(page.all("//*[@id='" + std::string(id) + "']").size(), 1u) << id;
  EXPECT_EQ(page.all("//s:g[@class='ic-length']").size(), 16u);
  EXPECT_EQ(page.all("//s:g[@class='freq-letter']").size(), 32u);
  EXPECT_EQ(page.all("//s:g[@class='alphabet-cell']").size(), 32u);
  // Every chart scales: a viewBox and no fixed size.
  for (const std::string& w : page.all("//s:svg[contains(@class, 'chart')]/@width")) ADD_FAILURE() << "fixed width " << w;
  EXPECT_EQ(page.all("//s:svg[contains(@class, 'chart')][not(@viewBox)]").size(), 0u);
  // An id used twice would make the pattern fills of one chart point into another.
  const auto ids = page.all("//@id");
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_P(WellFormed, LoadsNothingFromElsewhere) {
  const std::string html = report_html(GetParam().make());
  const Page page(html);
  ASSERT_TRUE(page.ok()) << page.errors();
  EXPECT_EQ(page.all("//h:script | //h:link | //h:img | //h:iframe | //h:object | //h:embed | //h:base | //s:image | "
                     "//s:script | //s:use | //s:foreignObject")
                .size(),
            0u);
  EXPECT_EQ(page.all("//@*[local-name()='href' or local-name()='src' or starts-with(local-name(), 'on')]").size(), 0u);
  // A fill may point at a pattern of the page, and nowhere else.
  for (const std::string& v : page.all("//@*[contains(., 'url(')]"))
    EXPECT_EQ(v.rfind("url(#", 0), 0u) << v;
  const std::string style = page.one("//h:style");
  for (const char* bad : {"url(", "@import", "@font-face"}) EXPECT_EQ(style.find(bad), std::string::npos) << bad;
  EXPECT_EQ(page.all("//h:meta[@http-equiv]").size(), 0u);
}

// The page of each fixture, byte for byte as kept in golden/NAME.html (a change of the
// page shows as a change of those files). MORVANE_UPDATE_GOLDEN=1 writes them instead.
TEST_P(WellFormed, IsTheKeptPage) {
  const std::string html = report_html(GetParam().make());
  const std::string path = std::string(MORVANE_REPORT_GOLDEN_DIR) + "/" + GetParam().name + ".html";
  if (const char* update = std::getenv("MORVANE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << html;
    GTEST_SKIP() << "written " << path;
  }
  std::ifstream f(path, std::ios::binary);
  ASSERT_TRUE(f) << "cannot read " << path;
  const std::string kept((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (html == kept) return;
  std::size_t at = 0;
  while (at < html.size() && at < kept.size() && html[at] == kept[at]) ++at;
  const std::size_t from = at > 80 ? at - 80 : 0;
  FAIL() << path << " differs at byte " << at << ":\n  kept: " << kept.substr(from, 200) << "\n  made: " << html.substr(from, 200);
}

INSTANTIATE_TEST_SUITE_P(Inputs, WellFormed,
                         ::testing::Values(PageCase{"sample", sample}, PageCase{"hostile", hostile}, PageCase{"empty", empty},
                                           PageCase{"unconfident", unconfident}, PageCase{"given", given},
                                           PageCase{"long_run", long_run}, PageCase{"odd_numbers", odd_numbers}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Report, InputTextIsShownAsTextNotMarkup) {
  const Page page(report_html(hostile()));
  ASSERT_TRUE(page.ok()) << page.errors();
  // Bad bytes and controls become U+FFFD; the markup characters stay characters.
  EXPECT_EQ(page.one("//*[@data-fact='input']/h:td"),
            "<script>alert(1)</script> & \"x\" 'y' \uFFFD\uFFFD bad \uFFFD\uFFFD utf-8 \uFFFD");
  EXPECT_EQ(page.one("//*[@id='key-word']/@data-key-word"), "</b><i>");
  EXPECT_EQ(page.one("//*[@data-fact='version']/h:td"), "1.0\" onload=\"x");
  const auto plain = page.all("//h:div[@class='plain']");
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0], "<b>&amp;</b> \"Кот\" \uFFFD");  // the CR of CR LF dropped
  EXPECT_EQ(plain[1], "ё\uFFFD Ёж");
}

TEST(Report, StreamAndStringAgree) {
  std::ostringstream s;
  write_report(s, sample());
  EXPECT_EQ(s.str(), report_html(sample()));
}

// ---------------------------------------------------------------- the values shown

TEST(Report, VerdictComesFirstAndSaysWhetherTheSolutionIsConfident) {
  struct Case {
    bool confident;
    const char* cls;
    const char* headline;
  } cases[] = {{true, "verdict confident", "Похоже на русский текст"}, {false, "verdict not-confident", "Уверенного решения нет"}};
  for (const Case& c : cases) {
    RunRecord in = sample();
    in.confident = c.confident;
    const Page page(report_html(in));
    ASSERT_TRUE(page.ok()) << page.errors();
    // The first thing under the page's heading.
    EXPECT_EQ(page.one("//h:main/h:h1/following-sibling::*[1]/@id"), "verdict");
    EXPECT_EQ(page.one("//*[@id='verdict']/@class"), c.cls);
    EXPECT_EQ(page.one("//*[@id='verdict']/@data-confident"), c.confident ? "true" : "false");
    EXPECT_NE(page.one("//*[@id='verdict']/h:p[1]").find(c.headline), std::string::npos);
    EXPECT_EQ(page.one("//h:title").rfind("Нет уверенного решения", 0) == 0, !c.confident);
    // Scores the Russian way: a real minus sign and a decimal comma.
    EXPECT_NE(page.one("//*[@id='verdict']/h:p[2]").find("−2,387"), std::string::npos);
  }
}

TEST(Report, IcChartHoldsEveryLengthWithTriedAndChosenMarked) {
  const RunRecord in = sample();
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  EXPECT_EQ(page.one("//*[@id='ic-chart']/@data-chosen"), "3");
  for (int len = 1; len <= kMaxKeyLen; ++len) {
    const std::string g = "//s:g[@class='ic-length'][@data-key-len='" + std::to_string(len) + "']";
    const ngram::LengthIc& r = in.ic[static_cast<std::size_t>(len - 1)];
    EXPECT_EQ(number(page.one(g + "/@data-mean")), r.mean) << len;
    const auto cols = page.all(g + "/s:circle/@data-ic");
    ASSERT_EQ(cols.size(), r.columns.size()) << len;
    for (std::size_t c = 0; c < cols.size(); ++c) EXPECT_EQ(number(cols[c]), r.columns[c]);
    EXPECT_EQ(page.one(g + "/@data-tried"), len == 1 || len == 3 || len == 6 ? "true" : "false") << len;
    EXPECT_EQ(page.one(g + "/@data-chosen"), len == 3 ? "true" : "false") << len;
  }
  EXPECT_EQ(number(page.one("//*[@id='ic-chart']/@data-band-low")), 0.045);
  EXPECT_EQ(number(page.one("//*[@id='ic-chart']/@data-band-high")), 0.065);
  EXPECT_EQ(number(page.one("//*[@id='ic-chart']/@data-random")), 1.0 / 32);
  // The band is where Russian text's columns lie; the length search counts no band.
  const std::string band = page.one("//*[@id='ic-band']/s:title");
  EXPECT_NE(band.find("русского текста"), std::string::npos) << band;
  EXPECT_EQ(band.find("поиск"), std::string::npos) << band;
}

TEST(Report, ScoreChartsHoldTheLengthsInTheirOrderAndTheCourse) {
  const RunRecord in = sample();
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  const auto lens = page.all("//s:g[@class='length-score']/@data-key-len");
  const auto scores = page.all("//s:g[@class='length-score']/@data-score");
  const auto chosen = page.all("//s:g[@class='length-score']/@data-chosen");
  ASSERT_EQ(lens.size(), in.lengths.size());
  for (std::size_t i = 0; i < lens.size(); ++i) {
    EXPECT_EQ(lens[i], std::to_string(in.lengths[i].key_len));
    EXPECT_EQ(number(scores[i]), in.lengths[i].score);
    EXPECT_EQ(chosen[i], i == 0 ? "true" : "false");
  }
  std::istringstream course(page.one("//*[@id='course-chart']/@data-course"));
  for (double want : in.course) {
    double got = 0;
    ASSERT_TRUE(course >> got);
    EXPECT_EQ(got, want);
  }
  EXPECT_EQ(number(page.one("//*[@id='course-russian']/@data-value")), in.typical_russian);
  EXPECT_EQ(number(page.one("//*[@id='course-random']/@data-value")), in.typical_random);
}

TEST(Report, LongCourseIsDrawnThroughItsBestPoints) {
  const RunRecord in = long_run();
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  EXPECT_EQ(page.one("//*[@id='course-chart']/@data-count"), std::to_string(in.course.size()));
  std::istringstream course(page.one("//*[@id='course-chart']/@data-course"));
  std::vector<double> drawn;
  for (double v; course >> v;) drawn.push_back(v);
  EXPECT_LE(drawn.size(), 2000u);
  EXPECT_EQ(drawn.back(), in.course.back());
  // The length beyond 16 gets a place of its own.
  EXPECT_EQ(page.all("//s:g[@class='length-score'][@data-key-len='20']").size(), 1u);
}

TEST(Report, FrequenciesAreSharesOfTheCounts) {
  const RunRecord in = sample();
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  double plain_total = 0, cipher_total = 0;
  for (int i = 0; i < kLetters; ++i) plain_total += double(in.plain_counts[i]), cipher_total += double(in.cipher_counts[i]);
  EXPECT_EQ(page.one("//*[@id='freq-chart']/@data-plain-total"), "816");
  for (int i : {0, 14, 31}) {
    const std::string g = "//s:g[@class='freq-letter'][@data-index='" + std::to_string(i) + "']";
    EXPECT_DOUBLE_EQ(number(page.one(g + "/@data-plain")), double(in.plain_counts[i]) / plain_total);
    EXPECT_DOUBLE_EQ(number(page.one(g + "/@data-cipher")), double(in.cipher_counts[i]) / cipher_total);
  }
  EXPECT_EQ(page.one("//s:g[@class='freq-letter'][@data-index='14']/@data-letter"), "О");
  EXPECT_DOUBLE_EQ(number(page.one("//s:g[@class='freq-letter'][@data-index='14']/@data-standard")), 0.0940f);
}

TEST(Report, AlphabetStripShadesByConfidenceAndMarksTheUnsure) {
  const RunRecord in = sample();
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  const auto letters = page.all("//s:g[@class='alphabet-cell']/@data-letter");
  const auto unsure = page.all("//s:g[@class='alphabet-cell']/@data-unsure");
  const auto conf = page.all("//s:g[@class='alphabet-cell']/@data-confidence");
  ASSERT_EQ(letters.size(), 32u);
  const std::string abc = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  std::string line;
  for (int q = 0; q < kLetters; ++q) {
    const int l = in.alphabet[static_cast<std::size_t>(q)];
    EXPECT_EQ(letters[static_cast<std::size_t>(q)], abc.substr(static_cast<std::size_t>(l) * 2, 2));
    EXPECT_EQ(unsure[static_cast<std::size_t>(q)], q >= 30 ? "true" : "false") << q;
    EXPECT_EQ(number(conf[static_cast<std::size_t>(q)]), in.confidence[static_cast<std::size_t>(q)]);
    line += letters[static_cast<std::size_t>(q)];
  }
  EXPECT_EQ(page.one("//*[@id='alphabet-line']/@data-alphabet"), line);
  // Unsure cells differ by more than colour: a dashed border.
  EXPECT_EQ(page.all("//s:g[@class='alphabet-cell'][@data-unsure='true']/s:rect[@stroke-dasharray]").size(), 2u);
  EXPECT_EQ(page.all("//s:g[@class='alphabet-cell'][@data-unsure='false']/s:rect[@stroke-dasharray]").size(), 0u);
}

// The nats a swap costs over the sample, in the same bands on every page.
TEST(Report, AlphabetCellsAreShadedByFixedBandsOfNats) {
  struct Case {
    double nats;       // over the 1000 letters of the sample
    int band;
    const char* fill;  // on a confident run
  } cases[] = {
      {0.0, 0, "url(#alphabet-hatch-0)"}, {0.99, 0, "url(#alphabet-hatch-0)"}, {1.0, 1, "url(#alphabet-hatch-1)"},
      {2.9, 1, "url(#alphabet-hatch-1)"}, {3.0, 2, "#B8DE6F"}, {5.9, 2, "#B8DE6F"}, {6.0, 3, "#2A788E"},
      {600, 3, "#2A788E"}, {HUGE_VAL, 3, "#2A788E"}, {std::nan(""), 0, "url(#alphabet-hatch-0)"},
  };
  RunRecord in = sample();
  for (std::size_t i = 0; i < std::size(cases); ++i) in.confidence[i] = cases[i].nats / 1000;
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string g = "//s:g[@class='alphabet-cell'][@data-position='" + std::to_string(i) + "']";
    EXPECT_EQ(page.one(g + "/@data-band"), std::to_string(cases[i].band)) << cases[i].nats;
    EXPECT_EQ(page.one(g + "/s:rect/@fill"), cases[i].fill) << cases[i].nats;
    EXPECT_EQ(page.one(g + "/@data-unsure"), cases[i].band < 2 ? "true" : "false") << cases[i].nats;
  }
  // The legend says what each band means in words of how likely the letter is right.
  const auto bands = page.all("//h:ul[contains(@class, 'bands')]/h:li");
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_NE(bands[0].find("73 %"), std::string::npos) << bands[0];
  EXPECT_NE(bands[3].find("99,7 %"), std::string::npos) << bands[3];
}

// A failed break of 150 letters (137 of them deciphered wrong): the nats of its alphabet's
// swaps, over the sample, as the engine gave them.
RunRecord failed_break() {
  RunRecord in = sample();
  const double lost[kLetters] = {17.0, 31.5, 13.1, 10.6, 33.6, 3.2, 16.7, 32.3, 22.4, 16.6, 49.2, 26.0, 31.4, 13.5, 33.2, 13.1,
                                 21.9, 25.7, 16.3, 3.5,  8.2,  0.7, 0.7,  0.0,  0.0,  3.4, 17.6, 3.2,  28.5, 5.4,  21.8, 15.6};
  in.letters = in.letters_used = 150;
  for (int q = 0; q < kLetters; ++q) in.confidence[static_cast<std::size_t>(q)] = lost[q] / 150;
  in.key_word = "АЬЪВ";
  in.key_len = 4;
  in.key_confidence = {137.6 / 150, 161.2 / 150, 153.3 / 150, 147.7 / 150};
  in.confident = false;
  in.score = -3.622;
  return in;
}

// Most of those swaps cost many nats, since the search fits its wrong alphabet to the
// short text; the page must not show them as sure letters.
TEST(Report, AFailedBreakShowsNoCellAsSure) {
  const Page page(report_html(failed_break()));
  ASSERT_TRUE(page.ok()) << page.errors();
  const auto fills = page.all("//s:g[@class='alphabet-cell']/s:rect/@fill");
  ASSERT_EQ(fills.size(), 32u);
  for (const std::string& f : fills) EXPECT_TRUE(f == "#EEEEEE" || f.rfind("url(#alphabet-hatch-", 0) == 0) << f;
  for (const std::string& f : page.all("//s:g[@class='key-cell']/s:rect/@fill")) EXPECT_EQ(f, "#EEEEEE");
  EXPECT_EQ(page.all("//h:ul[contains(@class, 'bands')]/h:li").size(), 3u);
  // The same figures on a confident run are sure letters.
  RunRecord solved = failed_break();
  solved.confident = true;
  const Page sure(report_html(solved));
  EXPECT_EQ(sure.all("//s:g[@class='alphabet-cell']/s:rect[@fill='#2A788E']").size(), 23u);
}

TEST(Report, UnsureLettersOfTheTextAreThoseOfUnsurePositions) {
  RunRecord in = sample();
  // Cipher letters Я and я stand at position q with (5q + 7) mod 32 = 31, q = 24: sure.
  // Make that position unsure and no other.
  std::fill(in.confidence.begin(), in.confidence.end(), 0.05);
  in.confidence[24] = 0.0001;
  in.plain_text = "Кот, кот!\nабв ГД";
  in.cipher_text = "ЩЯф, щяф!\nяэь ЮЯ";
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  EXPECT_EQ(page.all("//h:div[@class='plain']/h:span[@class='unsure']"), (std::vector<std::string>{"о", "о", "а", "Д"}));
  EXPECT_EQ(page.all("//h:div[@class='cipher']/h:span[@class='unsure']"), (std::vector<std::string>{"Я", "я", "я", "Я"}));
  EXPECT_EQ(page.one("//*[@id='text']/@data-unsure-letters"), "4");
  // A given alphabet is sure by definition.
  in.alphabet_given = true;
  const Page given_page(report_html(in));
  EXPECT_EQ(given_page.all("//h:span[@class='unsure']").size(), 0u);
  EXPECT_EQ(given_page.all("//s:g[@class='alphabet-cell'][@data-unsure='true']").size(), 0u);
}

TEST(Report, LongTextShowsItsFirstLinesAndFoldsTheRestCutAtBlanks) {
  const RunRecord in = long_run();
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  const auto open = page.all("//*[@id='text']/h:div[contains(@class, 'lines')]/h:div/h:div[@class='plain']");
  const auto plain = page.all("//h:div[@class='plain']");
  const auto cipher = page.all("//h:div[@class='cipher']");
  EXPECT_EQ(open.size(), 12u);
  ASSERT_EQ(plain.size(), cipher.size());
  std::size_t chars = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].rfind("АБВГД ", 0), 0u) << plain[i];  // each line starts at a word
    EXPECT_LE(plain[i].size(), 64u * 2);
    EXPECT_EQ(plain[i].size(), cipher[i].size());
    for (std::size_t b = 0; b < plain[i].size(); ++b) chars += (static_cast<unsigned char>(plain[i][b]) & 0xC0) != 0x80;
  }
  // The rest is folded, with no script, and the page holds 64 Ki characters of the text's
  // 120,000, saying that it goes on.
  EXPECT_EQ(page.all("//h:details[@id='text-rest']/h:div/h:div[@class='pair']").size(), plain.size() - 12);
  EXPECT_EQ(page.all("//h:details[@id='text-rest']/h:summary").size(), 1u);
  EXPECT_GE(chars, 65536u - 64 * 2 - plain.size());
  EXPECT_LE(chars, 65536u);
  EXPECT_EQ(page.one("//*[@id='text']/@data-goes-on"), "true");
  EXPECT_EQ(page.all("//*[@id='text-goes-on']").size(), 1u);
  // A short text is all there, unfolded, and says nothing of more.
  const Page short_page(report_html(sample()));
  EXPECT_EQ(short_page.all("//h:details[@id='text-rest']").size(), 0u);
  EXPECT_EQ(short_page.all("//h:div[@class='plain']").size(), 2u);
  EXPECT_EQ(short_page.one("//*[@id='text']/@data-goes-on"), "false");
  EXPECT_EQ(short_page.all("//*[@id='text-goes-on']").size(), 0u);
  RunRecord cut = sample();
  cut.text_goes_on = true;  // the run read more than it kept for the page
  EXPECT_EQ(Page(report_html(cut)).all("//*[@id='text-goes-on']").size(), 1u);
}

// The charts of the search are shown where they compare something; the key letters'
// margins wherever the key was searched.
TEST(Report, ScoreChartsShowWhatSaysSomething) {
  struct Case {
    const char* name;
    std::vector<ngram::LengthTrial> lengths;
    std::vector<double> course;
    bool key_given;
    bool length_chart, course_chart, margin_chart;
  } cases[] = {
      {"searched", {{3, -2.387}, {6, -2.45}}, {-4.0, -3.5, -3.0, -2.387}, false, true, true, true},
      {"one length, flat course", {{3, -2.387}}, {-2.387, -2.387, -2.387, -2.387, -2.387}, false, false, false, true},
      {"one length, three scores", {{3, -2.387}}, {-3.0, -2.5, -2.387, -2.387}, false, false, false, true},
      {"one length, a real course", {{3, -2.387}}, {-4.0, -3.5, -3.0, -2.387}, false, false, true, true},
      {"key given", {{3, -2.387}}, {-2.387}, true, false, false, false},
  };
  for (const Case& c : cases) {
    RunRecord in = sample();
    in.lengths = c.lengths;
    in.course = c.course;
    in.key_given = c.key_given;
    const Page page(report_html(in));
    ASSERT_TRUE(page.ok()) << page.errors();
    EXPECT_EQ(page.all("//*[@id='length-score-chart']").size(), c.length_chart ? 1u : 0u) << c.name;
    EXPECT_EQ(page.all("//*[@id='course-chart']").size(), c.course_chart ? 1u : 0u) << c.name;
    EXPECT_EQ(page.all("//*[@id='key-margin-chart']").size(), c.margin_chart ? 1u : 0u) << c.name;
    EXPECT_EQ(page.all("//*[@id='key-strip']").size(), c.margin_chart ? 1u : 0u) << c.name;
    // With no score chart the score is still said.
    EXPECT_EQ(page.all("//*[@id='score-single']").size(), c.length_chart || c.course_chart ? 0u : 1u) << c.name;
  }
}

TEST(Report, KeyLettersCarryTheirMarginsInTheBandsOfTheAlphabet) {
  const RunRecord in = sample();
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  for (const char* g : {"//s:g[@class='key-cell']", "//s:g[@class='key-margin']"}) {
    EXPECT_EQ(page.all(std::string(g) + "/@data-letter"), (std::vector<std::string>{"К", "О", "Т"})) << g;
    EXPECT_EQ(page.all(std::string(g) + "/@data-band"), (std::vector<std::string>{"3", "1", "0"})) << g;
    const auto conf = page.all(std::string(g) + "/@data-confidence");
    ASSERT_EQ(conf.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(number(conf[j]), in.key_confidence[j]) << g;
  }
  EXPECT_EQ(page.all("//s:g[@class='key-cell'][@data-unsure='true']/s:rect[@stroke-dasharray]").size(), 2u);
  // The bar of 50 nats stands above the line of the unsure bound, the others below it.
  const double bound = number(page.one("//*[@id='key-margin-unsure']/@y1"));
  const auto tops = page.all("//s:g[@class='key-margin']/s:rect/@y");
  ASSERT_EQ(tops.size(), 3u);
  EXPECT_LT(number(tops[0]), bound);
  EXPECT_GT(number(tops[1]), bound);
  EXPECT_GT(number(tops[2]), number(tops[1]));
}

// Every part that may be wider than a phone scrolls in its own box with a caption saying so.
TEST(Report, WideBoxesCarryAScrollCaption) {
  const Page page(report_html(long_run()));
  ASSERT_TRUE(page.ok()) << page.errors();
  for (const char* id : {"ic-chart", "freq-chart", "alphabet-strip"}) {
    const std::string box = "//s:svg[@id='" + std::string(id) + "']/..";
    EXPECT_NE(page.one(box + "/@class").find("scroll"), std::string::npos) << id;
    EXPECT_EQ(page.one(box + "/following-sibling::*[1]/@class"), "scroll-hint") << id;
  }
  EXPECT_EQ(page.all("//*[@id='text']/h:p[@class='scroll-hint']").size(), 1u);
}

TEST(Report, KeyNotesSayWhatTheDictionaryFoundFound) {
  struct Case {
    DictionaryFound check;
    bool key_given;
    const char* code;
    const char* words;
  } cases[] = {
      {DictionaryFound::found, false, "found", "есть в словаре слов из 3 букв"},
      {DictionaryFound::not_found, false, "not_found", "ни при одном из 32 поворотов"},
      {DictionaryFound::no_dictionary, false, "no_dictionary", "словаря слов из 3 букв нет"},
      {DictionaryFound::unreadable, false, "unreadable", "не удалось прочесть"},
      {DictionaryFound::not_checked, true, "not_checked", "задано"},
  };
  for (const Case& c : cases) {
    RunRecord in = sample();
    in.rotation.found = c.check;
    in.key_given = c.key_given;
    const Page page(report_html(in));
    ASSERT_TRUE(page.ok()) << page.errors();
    EXPECT_EQ(page.one("//*[@id='dictionary-check']/@data-check"), c.code);
    EXPECT_NE(page.one("//*[@id='dictionary-check']").find(c.words), std::string::npos) << c.code;
  }
  const Page page(report_html(sample()));
  EXPECT_EQ(page.one("//*[@id='rotation']/@data-rotation"), "5");
  EXPECT_NE(page.one("//*[@id='rotation']").find("сдвиг на 5"), std::string::npos);
}

TEST(Report, FactsOfTheRun) {
  RunRecord in = sample();
  in.letters = 1234567;
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  EXPECT_EQ(page.one("//*[@data-fact='letters']/@data-value"), "1234567");
  EXPECT_EQ(page.one("//*[@data-fact='letters']/h:td"), "1\u202F234\u202F567");
  EXPECT_EQ(page.one("//*[@data-fact='seed']/h:td"), "42");
  EXPECT_EQ(page.one("//*[@data-fact='time']/h:td"), "0,813 с");
  EXPECT_EQ(page.one("//*[@data-fact='encoding']/h:td"), "кодовая страница 866");
  in.seed_given = false;
  in.input_name = "-";
  const Page no_seed(report_html(in));
  EXPECT_EQ(no_seed.one("//*[@data-fact='seed']/h:td"), "не задано");
  EXPECT_EQ(no_seed.one("//*[@data-fact='input']/h:td"), "стандартный ввод");
}

// ---------------------------------------------------------------- the page and the JSON

// Both are rendered from one record; the figures must come out of it alike.
TEST(Report, PageAndJsonShowTheSameFigures) {
  Summary s;
  s.record = sample();
  s.record.rotation.dictionary = "/usr/share/morvane/3.";
  s.record.rotation.words_found = 2;
  const nlohmann::ordered_json j = summary_json(s);
  const Page page(report_html(s.record));
  ASSERT_TRUE(page.ok()) << page.errors();

  EXPECT_EQ(number(page.one("//*[@id='verdict']/@data-score")), j["score"].get<double>());
  EXPECT_EQ(page.one("//*[@id='verdict']/@data-confident"), j["confident"].get<bool>() ? "true" : "false");
  EXPECT_EQ(number(page.one("//*[@id='verdict']/@data-typical-russian")), j["model"]["typical_russian"].get<double>());
  EXPECT_EQ(page.one("//*[@id='key-len']/@data-key-len"), std::to_string(j["key_length"].get<int>()));
  EXPECT_EQ(page.one("//*[@id='key-word']/@data-key-word"), j["key"].get<std::string>());
  EXPECT_EQ(page.one("//*[@id='alphabet-line']/@data-alphabet"), j["alphabet"].get<std::string>());
  EXPECT_EQ(page.one("//*[@id='dictionary-check']/@data-check"), j["dictionary"]["check"].get<std::string>());
  EXPECT_EQ(page.one("//*[@id='dictionary-check']/@data-file"), j["dictionary"]["file"].get<std::string>());
  EXPECT_EQ(page.one("//*[@id='rotation']/@data-rotation"), std::to_string(j["rotation"].get<int>()));
  EXPECT_EQ(page.one("//*[@data-fact='letters-used']/@data-value"), std::to_string(j["input"]["letters_used"].get<int>()));
  EXPECT_EQ(page.one("//*[@data-fact='model']/@data-value"), j["model"]["file"].get<std::string>());

  for (int len = 1; len <= kMaxKeyLen; ++len)
    EXPECT_EQ(number(page.one("//s:g[@class='ic-length'][@data-key-len='" + std::to_string(len) + "']/@data-mean")),
              j["ic"][static_cast<std::size_t>(len - 1)]["mean"].get<double>())
        << len;
  const auto lens = page.all("//s:g[@class='length-score']/@data-key-len");
  const auto scores = page.all("//s:g[@class='length-score']/@data-score");
  ASSERT_EQ(lens.size(), j["lengths"].size());
  for (std::size_t i = 0; i < lens.size(); ++i) {
    EXPECT_EQ(lens[i], std::to_string(j["lengths"][i]["key_length"].get<int>()));
    EXPECT_EQ(number(scores[i]), j["lengths"][i]["score"].get<double>());
  }
  const auto conf = page.all("//s:g[@class='alphabet-cell']/@data-confidence");
  ASSERT_EQ(conf.size(), 32u);
  for (std::size_t q = 0; q < conf.size(); ++q) EXPECT_EQ(number(conf[q]), j["confidence"][q].get<double>()) << q;
  std::vector<int> unsure;
  for (const std::string& q : page.all("//s:g[@class='alphabet-cell'][@data-unsure='true']/@data-position"))
    unsure.push_back(std::stoi(q));
  EXPECT_EQ(unsure, j["unsure_positions"].get<std::vector<int>>());
  EXPECT_FALSE(unsure.empty());
  const auto plain = page.all("//s:g[@class='freq-letter']/@data-plain-count");
  ASSERT_EQ(plain.size(), 32u);
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], std::to_string(j["plain_counts"][i].get<long>())) << i;
  const auto key_conf = page.all("//s:g[@class='key-cell']/@data-confidence");
  ASSERT_EQ(key_conf.size(), j["key_confidence"].size());
  for (std::size_t c = 0; c < key_conf.size(); ++c) EXPECT_EQ(number(key_conf[c]), j["key_confidence"][c].get<double>()) << c;
  const auto top = page.all("//h:tr[@class='candidate']/@data-key-word");
  ASSERT_EQ(top.size(), j["top"].size());
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i], j["top"][i]["key"].get<std::string>());
  const auto confident = page.all("//h:tr[@class='candidate']/@data-confident");
  const auto preview = page.all("//h:tr[@class='candidate']/h:td[contains(@class, 'preview')]");
  ASSERT_EQ(confident.size(), j["top"].size());
  ASSERT_EQ(preview.size(), j["top"].size());
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(confident[i], j["top"][i]["confident"].get<bool>() ? "true" : "false");
    EXPECT_EQ(preview[i], j["top"][i]["preview"].get<std::string>());
  }
}

}  // namespace
}  // namespace morvane::solver
