// The report writer's page, read back with an XML parser: it must be well-formed for any
// input, hold nothing that loads from elsewhere, and show the run's values where the
// charts put them.
#include <gtest/gtest.h>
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
  for (int len = 1; len <= ngram::kTrialLengths; ++len) {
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
  in.rotation.shift = 5;
  in.rotation.found = DictionaryFound::found;
  for (int q = 0; q < kLetters; ++q) {
    in.alphabet[static_cast<std::size_t>(q)] = (q * 5 + 7) % kLetters;  // 5 is prime to 32
    // 0.01 nats a letter over 1000 letters is 10 nats; positions 30 and 31 fall below 3.
    in.confidence[static_cast<std::size_t>(q)] = q >= 30 ? 0.001 : 0.01 + 0.001 * q;
    in.plain_counts[static_cast<std::size_t>(q)] = 10 + q;
    in.cipher_counts[static_cast<std::size_t>(q)] = 40 - q;
  }
  in.top = {{3, "КОТ", -2.387}, {6, "КОТКОТ", -2.45}};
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
  in.top = {{3, "<&>", -2.4}, {6, "\"'", -2.5}};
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
  in.confidence.fill(0);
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
  for (const char* id : {"verdict", "ic-chart", "ic-band", "ic-russian", "ic-random", "length-score-chart", "course-chart",
                         "freq-chart", "alphabet-strip", "key-word", "dictionary-check", "rotation", "text", "facts"})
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
  for (int len = 1; len <= ngram::kTrialLengths; ++len) {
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
  // The shades run from the run's least sure position to its surest, light to dark.
  EXPECT_EQ(page.one("//s:g[@data-position='0']/s:rect/@fill"), "#FDE725");
  EXPECT_EQ(page.one("//s:g[@data-position='29']/s:rect/@fill"), "#414487");
  EXPECT_EQ(page.one("//s:g[@data-position='30']/s:rect/@fill"), "url(#alphabet-unsure-hatch)");
  // Unsure cells differ by more than colour: a dashed border.
  EXPECT_EQ(page.all("//s:g[@data-unsure='true']/s:rect[@stroke-dasharray]").size(), 2u);
  EXPECT_EQ(page.all("//s:g[@data-unsure='false']/s:rect[@stroke-dasharray]").size(), 0u);
}

TEST(Report, UnsureLettersOfTheTextAreThoseOfUnsurePositions) {
  RunRecord in = sample();
  // Cipher letters Я and я stand at position q with (5q + 7) mod 32 = 31, q = 24: sure.
  // Make that position unsure and no other.
  in.confidence.fill(0.05);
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
  EXPECT_EQ(given_page.all("//s:g[@data-unsure='true']").size(), 0u);
}

TEST(Report, LongTextShowsItsFirstLinesCutAtBlanks) {
  const RunRecord in = long_run();
  const Page page(report_html(in));
  ASSERT_TRUE(page.ok()) << page.errors();
  const auto plain = page.all("//h:div[@class='plain']");
  const auto cipher = page.all("//h:div[@class='cipher']");
  ASSERT_EQ(plain.size(), 12u);
  ASSERT_EQ(cipher.size(), 12u);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].rfind("АБВГД ", 0), 0u) << plain[i];  // each line starts at a word
    EXPECT_LE(plain[i].size(), 64u * 2);
    EXPECT_EQ(plain[i].size(), cipher[i].size());
  }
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

  for (int len = 1; len <= ngram::kTrialLengths; ++len)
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
  for (const std::string& q : page.all("//s:g[@data-unsure='true']/@data-position")) unsure.push_back(std::stoi(q));
  EXPECT_EQ(unsure, j["unsure_positions"].get<std::vector<int>>());
  EXPECT_FALSE(unsure.empty());
  const auto plain = page.all("//s:g[@class='freq-letter']/@data-plain-count");
  ASSERT_EQ(plain.size(), 32u);
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], std::to_string(j["plain_counts"][i].get<long>())) << i;
  const auto top = page.all("//h:tr[@class='candidate']/@data-key-word");
  ASSERT_EQ(top.size(), j["top"].size());
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i], j["top"][i]["key"].get<std::string>());
}

}  // namespace
}  // namespace morvane::solver
