// The page is written as HTML that is also well-formed XML (every element closed, only
// the five XML entities, no raw control characters), so any XML parser can check it.
// The charts are inline SVG with a viewBox: they scale to the page's width, and each
// value a chart shows is also in a data-* attribute of its shape, for tests and tools.
#include "solver/report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string_view>

#include "base/frequencies.h"
#include "platform/cp866.h"
#include "report_copy.h"
#include "report_css.h"
#include "solver/report/charts.h"

namespace morvane::solver {

namespace {

// ---------------------------------------------------------------- text

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A character that XML 1.0 allows in a document (tab and line feed among the controls).
bool xml_char(long c) {
  return c == 0x09 || c == 0x0A || (c >= 0x20 && c < 0xD800) || (c > 0xDFFF && c < 0xFFFE) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The characters of a UTF-8 text: a malformed sequence or a character XML does not allow
// becomes U+FFFD, CR is dropped (a CR LF text shows as its lines). Stops after `limit`.
std::u32string decode(std::string_view s, std::size_t limit = std::string_view::npos) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size() && out.size() < limit;) {
    const long c = utf8_next(s, i);
    if (c == 0x0D) continue;
    out += xml_char(c) ? static_cast<char32_t>(c) : U'\uFFFD';
  }
  return out;
}

// Text for an element or an attribute value: the markup characters as entities.
void escape_into(std::string& out, char32_t c) {
  switch (c) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    case U'"': out += "&quot;"; break;
    case U'\'': out += "&#39;"; break;
    default: append_utf8(out, c);
  }
}

std::string esc(std::string_view utf8) {
  std::string out;
  for (char32_t c : decode(utf8)) escape_into(out, c);
  return out;
}

// The letter index of a Russian letter of either case (Ё as Е), or -1.
int russian_index(char32_t c) {
  if (c >= U'А' && c <= U'Я') return static_cast<int>(c - U'А');
  if (c >= U'а' && c <= U'я') return static_cast<int>(c - U'а');
  if (c == U'Ё' || c == U'ё') return 5;
  return -1;
}

// The capital А..Я of a letter index, as UTF-8.
std::string letter_utf8(int index) {
  std::string out;
  append_utf8(out, static_cast<char32_t>(U'А' + std::clamp(index, 0, kLetters - 1)));
  return out;
}

// ---------------------------------------------------------------- numbers

// A value exactly, in the shortest form that reads back to it: for data-* attributes.
std::string raw(double x) {
  if (!std::isfinite(x)) return std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity");
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

std::string raw_list(const std::vector<double>& xs) {
  std::string out;
  for (double x : xs) {
    if (!out.empty()) out += ' ';
    out += raw(x);
  }
  return out;
}

// A value for the reader, Russian style: a decimal comma and a real minus sign.
std::string num(double x, int decimals) {
  if (!std::isfinite(x)) return "—";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  std::string out;
  for (const char* p = buf; *p; ++p) {
    if (*p == '-') {
      out += "−";
    } else if (*p == '.') {
      out += ',';
    } else {
      out += *p;
    }
  }
  // -0.000 reads as 0.
  if (out.rfind("−", 0) == 0 && out.find_first_not_of("0,", 3) == std::string::npos) out.erase(0, 3);
  return out;
}

// A count, with narrow no-break spaces between the thousands from five digits on.
std::string count(std::uint64_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 5) return digits;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202F";
    out += digits[i];
  }
  return out;
}

// The Russian noun form for a count: one, a few (2..4), many.
const char* plural(std::uint64_t n, const char* one, const char* few, const char* many) {
  const std::uint64_t tens = n % 100, units = n % 10;
  if (tens >= 11 && tens <= 14) return many;
  if (units == 1) return one;
  if (units >= 2 && units <= 4) return few;
  return many;
}

std::string letters_phrase(std::uint64_t n) {
  return count(n) + " " + plural(n, "буква", "буквы", "букв");
}

// Seconds with three significant digits.
std::string seconds_phrase(double s) {
  if (!std::isfinite(s) || s < 0) return "—";
  const int decimals = s >= 100 ? 0 : s >= 10 ? 1 : s >= 1 ? 2 : 3;
  return num(s, decimals) + " с";
}

// A step of 1, 2 or 5 times a power of ten that cuts [lo, hi] into about `parts`.
double nice_step(double lo, double hi, int parts) {
  const double span = hi > lo ? hi - lo : 1;
  const double raw_step = span / parts;
  const double power = std::pow(10.0, std::floor(std::log10(raw_step)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw_step) return m * power;
  return 10 * power;
}

// Decimals that show a step of axis ticks exactly.
int step_decimals(double step) {
  int d = 0;
  while (d < 6 && std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-9) ++d;
  return d;
}

// A linear scale from a value range onto a pixel range.
struct Scale {
  double v0, v1, p0, p1;
  double operator()(double v) const { return p0 + (v - v0) * (p1 - p0) / (v1 - v0); }
};

// Coordinates for SVG: two decimals at most, so the page stays small.
std::string px(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// ---------------------------------------------------------------- palette
//
// Okabe and Ito's colours, which stay apart for the common kinds of colour blindness;
// every pair that must be told apart also differs in shape, stroke or pattern, so the
// charts read in grey print too.
constexpr const char* kBlue = "#0072B2";
constexpr const char* kOrange = "#E69F00";
constexpr const char* kVermillion = "#D55E00";
constexpr const char* kGreen = "#009E73";
constexpr const char* kSky = "#56B4E9";
constexpr const char* kGrey = "#6E6E6E";

// Five shades for the sure positions of the alphabet, light to dark (a viridis-like ramp
// that falls in lightness throughout, so it reads in grey), each with its text colour.
struct Shade {
  const char* fill;
  const char* ink;
};
constexpr Shade kShades[] = {
    {"#FDE725", "#000000"}, {"#7AD151", "#000000"}, {"#22A884", "#000000"}, {"#2A788E", "#FFFFFF"}, {"#414487", "#FFFFFF"},
};
constexpr int kShadeCount = 5;

// The classes of the shades: equal steps in the logarithm of the nats lost, from the
// least to the most of this run's sure positions, since the figures grow with the
// sample and a fixed scale would shade every cell of a long text alike.
struct ShadeScale {
  double lo = 0, hi = 0;
  bool empty() const { return hi <= 0; }
  int shade(double lost) const {
    if (hi <= lo * 1.000001) return kShadeCount - 1;
    const double t = std::log(lost / lo) / std::log(hi / lo);
    return std::clamp(static_cast<int>(t * kShadeCount), 0, kShadeCount - 1);
  }
  double edge(int k) const { return lo * std::pow(hi / lo, static_cast<double>(k) / kShadeCount); }
};

// ---------------------------------------------------------------- page pieces

struct Page {
  const RunRecord& in;
  std::ostream& out;

  double nats_lost(int position) const {
    return in.confidence[static_cast<std::size_t>(position)] * static_cast<double>(in.letters_used);
  }

  void head();
  void verdict();
  void ic_chart();
  void score_charts();
  void length_chart();
  void course_chart();
  void frequency_chart();
  void alphabet_strip();
  void text_sample();
  void candidates();
  void facts();
};


void Page::head() {
  out << "<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"ru\" xml:lang=\"ru\">\n<head>\n"
         "<meta charset=\"utf-8\" />\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n"
         "<meta name=\"generator\" content=\"morvane-solve "
      << esc(in.version) << "\" />\n<title>" << (in.confident ? "" : "Нет уверенного решения — ")
      << "Отчёт morvane-solve: " << esc(in.input_name.empty() ? "-" : in.input_name)
      << "</title>\n<style>\n" << embedded::kReportCss << "</style>\n</head>\n";
}

void Page::verdict() {
  const bool c = in.confident;
  out << "<div id=\"verdict\" class=\"verdict " << (c ? "confident" : "not-confident")
      << "\" data-confident=\"" << (c ? "true" : "false") << "\" data-score=\"" << raw(in.score)
      << "\" data-typical-russian=\"" << raw(in.typical_russian) << "\" data-typical-random=\""
      << raw(in.typical_random) << "\">\n<p class=\"headline\">"
      << (c ? "✔ Похоже на русский текст" : "✘ Уверенного решения нет") << "</p>\n<p>"
      << (c ? "Лучшая расшифровка" : "Лучшая найденная расшифровка не похожа на русский текст: её")
      << " оценка — <b>" << num(in.score, 3) << "</b> нат на букву; типичная оценка русского текста — "
      << num(in.typical_russian, 3) << ", случайных букв — " << num(in.typical_random, 3) << ".</p>\n";
  if (c) {
    out << "<p>Длина ключа <b>" << in.key_len << "</b>, ключевое слово <b class=\"mono\">"
        << esc(in.key_word) << "</b>.</p>\n";
  } else {
    out << "<p>Ниже показано лучшее, что нашёл поиск (длина ключа " << in.key_len
        << ", ключевое слово <span class=\"mono\">" << esc(in.key_word)
        << "</span>); полагаться на эту расшифровку нельзя. Помогают текст длиннее, "
           "заданная длина ключа (--key-length) или известный алфавит (--alphabet).</p>\n";
  }
  out << "</div>\n";
}

// A legend entry: a small SVG swatch and its words.
std::string legend_item(std::string_view swatch_svg, std::string_view words) {
  std::string s = "<li><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 44 20\" aria-hidden=\"true\">";
  s += swatch_svg;
  s += "</svg>";
  s += words;
  s += "</li>\n";
  return s;
}

// Pattern definitions one SVG uses; their ids carry the chart's prefix, since every
// inline SVG shares the page's id space.
std::string hatch_pattern(const std::string& id, const char* colour, int angle) {
  return "<pattern id=\"" + id + "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(" +
         std::to_string(angle) + ")\"><rect width=\"6\" height=\"6\" fill=\"#FFFFFF\" /><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"" +
         colour + "\" stroke-width=\"3\" /></pattern>";
}

void y_axis(std::ostream& out, const Scale& y, double lo, double hi, double step, double x0, double x1,
            const std::string& label) {
  const int d = step_decimals(step);
  for (double v = lo; v <= hi + step * 1e-6; v += step) {
    const double py = y(v);
    out << "<line class=\"grid\" x1=\"" << px(x0) << "\" x2=\"" << px(x1) << "\" y1=\"" << px(py) << "\" y2=\"" << px(py)
        << "\" />\n<text x=\"" << px(x0 - 6) << "\" y=\"" << px(py + 4) << "\" text-anchor=\"end\" font-size=\"12\">"
        << num(v, d) << "</text>\n";
  }
  const double mid = (y(lo) + y(hi)) / 2;
  out << "<text transform=\"translate(14 " << px(mid) << ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\">"
      << label << "</text>\n";
}

void Page::ic_chart() {
  std::string s;
  report::Xml x(s);
  report::ic_chart(x, in);
  out << s;
}

void Page::score_charts() {
  std::string s;
  report::Xml x(s);
  x.open("section").attr("id", "scores").nl();
  x.leaf("h2", embedded::score_heading).nl();
  x.open("p").attr("class", "note").text(embedded::score_note).close().nl();
  x.open("div").attr("class", "pair-charts").nl();
  report::length_chart(x, in);
  report::course_chart(x, in);
  x.close().nl();
  x.open("ul").attr("class", "legend").nl();
  report::legend_open(x);
  x.open("line").attr("x1", 2).attr("x2", 42).attr("y1", 10).attr("y2", 10).attr("stroke", report::kGreen).attr("stroke-width", 2)
      .attr("stroke-dasharray", "9 5").close();
  report::legend_close(x, embedded::score_legend_russian);
  report::legend_open(x);
  x.open("line").attr("x1", 2).attr("x2", 42).attr("y1", 10).attr("y2", 10).attr("stroke", report::kGrey).attr("stroke-width", 2)
      .attr("stroke-dasharray", "2 4").close();
  report::legend_close(x, embedded::score_legend_random);
  report::legend_open(x);
  x.open("circle").attr("cx", 22).attr("cy", 10).attr("r", 6).attr("fill", report::kBlue).close();
  report::legend_close(x, embedded::score_legend_tried);
  report::legend_open(x);
  x.open("path").attr("d", "M22 1 L31 10 L22 19 L13 10 Z").attr("fill", report::kOrange).attr("stroke", "#000000").close();
  report::legend_close(x, embedded::legend_chosen);
  x.close().nl().close().nl();
  out << s;
}

void Page::frequency_chart() {
  std::string s;
  report::Xml x(s);
  report::frequency_chart(x, in);
  out << s;
}

std::string dictionary_phrase(const RunRecord& in) {
  const std::string len = std::to_string(in.key_len);
  switch (in.rotation.found) {
    case DictionaryFound::found:
      return "ключевое слово есть в словаре слов из " + len + " букв" +
             std::string(in.key_from_words ? "; ключ найден перебором слов словаря" : "");
    case DictionaryFound::not_found:
      return "ни при одном из 32 поворотов ключевого слова нет в словаре слов из " + len + " букв";
    case DictionaryFound::no_dictionary:
      return "словаря слов из " + len + " букв нет, слово не проверено";
    case DictionaryFound::unreadable:
      return "словарь слов из " + len + " букв не удалось прочесть, слово не проверено";
    case DictionaryFound::not_checked:
      break;
  }
  return in.key_given ? "ключевое слово задано, по словарю не проверялось" : "не проверялось";
}

const char* dictionary_code(DictionaryFound d) {
  switch (d) {
    case DictionaryFound::found: return "found";
    case DictionaryFound::not_found: return "not_found";
    case DictionaryFound::no_dictionary: return "no_dictionary";
    case DictionaryFound::unreadable: return "unreadable";
    case DictionaryFound::not_checked: break;
  }
  return "not_checked";
}

void Page::alphabet_strip() {
  std::string alphabet;
  for (int q = 0; q < kLetters; ++q) alphabet += letter_utf8(in.alphabet[static_cast<std::size_t>(q)]);
  out << "<section id=\"key\">\n<h2>Ключевое слово и смешанный алфавит</h2>\n<dl class=\"key\">\n<dt>Длина ключа</dt><dd id=\"key-len\" data-key-len=\""
      << in.key_len << "\">" << in.key_len << (in.key_len_given ? " (задана)" : "") << "</dd>\n<dt>Ключевое слово</dt><dd id=\"key-word\" class=\"mono\" data-key-word=\""
      << esc(in.key_word) << "\" data-given=\"" << (in.key_given ? "true" : "false") << "\">" << esc(in.key_word)
      << (in.key_given ? " (задано)" : "") << "</dd>\n<dt>Проверка по словарю</dt><dd id=\"dictionary-check\" data-check=\""
      << dictionary_code(in.rotation.found) << "\" data-file=\"" << esc(in.rotation.dictionary) << "\" data-key-from-words=\""
      << (in.key_from_words ? "true" : "false") << "\">" << dictionary_phrase(in)
      << (in.rotation.dictionary.empty() ? "" : " (<span class=\"mono\">" + esc(in.rotation.dictionary) + "</span>)") << "</dd>\n<dt>Поворот</dt><dd id=\"rotation\" data-rotation=\""
      << in.rotation.shift << "\">Ключ и алфавит определены лишь с точностью до общего сдвига: сдвиг всех букв ключа "
         "и поворот алфавита на одно и то же число позиций дают ту же расшифровку. ";
  if (in.key_given || in.alphabet_given) {
    out << "Показан поворот, заданный ключом или алфавитом.";
  } else if (in.rotation.found == DictionaryFound::found) {
    out << "Показан поворот, при котором ключевое слово есть в словаре"
        << (in.rotation.shift ? " (сдвиг на " + std::to_string(in.rotation.shift) + " от найденного поиском)" : "") << ".";
  } else {
    out << "Показан поворот, найденный поиском.";
  }
  out << "</dd>\n<dt>Смешанный алфавит</dt><dd id=\"alphabet-line\" class=\"mono\" data-alphabet=\"" << alphabet << "\">"
      << alphabet << (in.alphabet_given ? " (задан)" : "") << "</dd>\n</dl>\n";

  std::string s;
  report::Xml x(s);
  report::alphabet_grid(x, in);
  out << s;
  out << "</section>\n";
}

void Page::text_sample() {
  std::string s;
  report::Xml x(s);
  report::text_preview(x, in);
  out << s;
}

void Page::candidates() {
  if (in.top.size() < 2) return;
  out << "<section id=\"candidates\">\n<h2>Лучшие кандидаты</h2>\n<table>\n<thead><tr><th class=\"n\">№</th><th class=\"n\">длина "
         "ключа</th><th>ключевое слово</th><th class=\"n\">оценка, нат на букву</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < in.top.size(); ++i) {
    const ShownCandidate& c = in.top[i];
    out << "<tr class=\"candidate\" data-key-len=\"" << c.key_len << "\" data-key-word=\"" << esc(c.key_word) << "\" data-score=\""
        << raw(c.score) << "\"><td class=\"n\">" << i + 1 << "</td><td class=\"n\">" << c.key_len << "</td><td class=\"mono\">"
        << esc(c.key_word) << "</td><td class=\"n\">" << num(c.score, 3) << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n</section>\n";
}

void Page::facts() {
  auto row = [&](const char* key, const char* label, const std::string& value, const std::string& data) {
    out << "<tr data-fact=\"" << key << "\" data-value=\"" << data << "\"><th>" << label << "</th><td>" << value << "</td></tr>\n";
  };
  out << "<section id=\"facts\">\n<h2>Сведения о запуске</h2>\n<table class=\"facts\">\n<tbody>\n";
  const std::string name = esc(in.input_name.empty() ? "-" : in.input_name);
  row("input", "Входной файл", in.input_name == "-" ? "стандартный ввод" : "<span class=\"mono\">" + name + "</span>", name);
  row("letters", "Букв в шифртексте", count(in.letters), std::to_string(in.letters));
  row("letters-used", "Букв в выборке поиска", count(in.letters_used), std::to_string(in.letters_used));
  row("encoding", "Кодировка", esc(in.encoding == "cp866" ? "кодовая страница 866" : in.encoding), esc(in.encoding));
  row("model", "Модель", "<span class=\"mono\">" + esc(in.model) + "</span>", esc(in.model));
  row("seed", "Начальное число (--seed)", in.seed_given ? std::to_string(in.seed) : "не задано",
      in.seed_given ? std::to_string(in.seed) : "");
  row("threads", "Потоков", std::to_string(in.threads), std::to_string(in.threads));
  row("time", "Время", seconds_phrase(in.seconds), raw(in.seconds));
  row("version", "Версия", esc(in.version), esc(in.version));
  out << "</tbody>\n</table>\n</section>\n";
}

}  // namespace


void write_report(std::ostream& out, const RunRecord& in) {
  Page page{in, out};
  page.head();
  out << "<body>\n<main>\n<h1>morvane-solve: отчёт о вскрытии шифра</h1>\n";
  page.verdict();
  page.ic_chart();
  page.score_charts();
  page.frequency_chart();
  page.alphabet_strip();
  page.text_sample();
  page.candidates();
  page.facts();
  out << "</main>\n</body>\n</html>\n";
}

std::string report_html(const RunRecord& in) {
  std::ostringstream s;
  write_report(s, in);
  return s.str();
}

}  // namespace morvane::solver
