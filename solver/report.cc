// The page is written as HTML that is also well-formed XML (every element closed, only
// the five XML entities, no raw control characters), so any XML parser can check it.
// The charts are inline SVG with a viewBox: they scale to the page's width, and each
// value a chart shows is also in a data-* attribute of its shape, for tests and tools.
// This file puts the page together: its head, the verdict, the key and the facts of the
// run around the charts of solver/report/.
#include "solver/report.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/cp866.h"
#include "report_copy.h"
#include "report_css.h"
#include "solver/report/charts.h"

namespace morvane::solver {

namespace {

using report::Raw;
using report::Xml;
using report::num;

void head(Xml& x, const RunRecord& r) {
  x.verbatim("<!DOCTYPE html>\n");
  x.open("html").attr("xmlns", "http://www.w3.org/1999/xhtml").attr("lang", "ru").attr("xml:lang", "ru").nl();
  x.open("head").nl();
  x.open("meta").attr("charset", "utf-8").close().nl();
  x.open("meta").attr("name", "viewport").attr("content", "width=device-width, initial-scale=1").close().nl();
  x.open("meta").attr("name", "generator").attr("content", "morvane-solve " + r.version).close().nl();
  x.open("title");
  if (!r.confident) x.text(embedded::title_unconfident).text(" ");
  x.text("Отчёт morvane-solve: ").text(r.input_name.empty() ? "-" : r.input_name).close().nl();
  x.open("style").verbatim("\n").verbatim(embedded::kReportCss).close().nl();
  x.close().nl();
}

void verdict(Xml& x, const RunRecord& r) {
  const bool c = r.confident;
  x.open("div").attr("id", "verdict").attr("class", c ? "verdict confident" : "verdict not-confident").attr("data-confident", c)
      .attr("data-score", Raw{r.score}).attr("data-typical-russian", Raw{r.typical_russian})
      .attr("data-typical-random", Raw{r.typical_random}).nl();
  x.open("p").attr("class", "headline").text(c ? embedded::verdict_confident : embedded::verdict_unconfident).close().nl();
  x.open("p").text(c ? "Лучшая расшифровка" : "Лучшая найденная расшифровка не похожа на русский текст: её").text(" оценка — ");
  x.leaf("b", num(r.score, 3)).text(" нат на букву; типичная оценка русского текста — " + num(r.typical_russian, 3) +
                                    ", случайных букв — " + num(r.typical_random, 3) + ".").close().nl();
  if (c) {
    x.open("p").text("Длина ключа ").leaf("b", std::to_string(r.key_len)).text(", ключевое слово ");
    x.open("b").attr("class", "mono").text(r.key_word).close().text(".").close().nl();
  } else {
    x.open("p").text("Ниже показано лучшее, что нашёл поиск (длина ключа " + std::to_string(r.key_len) + ", ключевое слово ");
    x.open("span").attr("class", "mono").text(r.key_word).close().text(embedded::verdict_unconfident_advice).close().nl();
  }
  x.close().nl();
}

std::string dictionary_phrase(const RunRecord& r) {
  const std::string len = std::to_string(r.key_len);
  switch (r.rotation.found) {
    case DictionaryFound::found:
      if (r.rotation.split > 0)
        return "ключ — два слова из словарей слов из " + std::to_string(r.rotation.split) + " и " +
               std::to_string(r.key_len - r.rotation.split) + " букв";
      return "ключевое слово есть в словаре слов из " + len + " букв" +
             std::string(r.key_from_words ? "; ключ найден перебором слов словаря" : "");
    case DictionaryFound::not_found:
      return r.rotation.turns == 1 ? "ключевого слова нет в словаре слов из " + len + " букв"
                                   : "ни при одном из 32 поворотов ключевого слова нет в словаре слов из " + len + " букв";
    case DictionaryFound::no_dictionary:
      return "словаря слов из " + len + " букв нет, слово не проверено";
    case DictionaryFound::unreadable:
      return "словарь слов из " + len + " букв не удалось прочесть, слово не проверено";
    case DictionaryFound::not_checked:
      break;
  }
  return r.key_given ? "ключевое слово задано, по словарю не проверялось" : "не проверялось";
}

// The key section: the key and the alphabet in words, then the alphabet grid.
void key_section(Xml& x, const RunRecord& r) {
  std::string alphabet;
  for (const int letter : r.alphabet) alphabet += report::capital(letter);
  x.open("section").attr("id", "key").nl();
  x.leaf("h2", embedded::key_heading).nl();
  x.open("dl").attr("class", "key").nl();
  std::string tried;
  for (const RunRecord::CipherTried& c : r.ciphers_tried) tried += (tried.empty() ? "" : ", ") + c.name;
  x.leaf("dt", "Шифр");
  x.open("dd").attr("id", "cipher").attr("data-cipher", r.cipher).attr("data-found-as", r.cipher_found_as)
      .attr("data-given", r.cipher_given).open("span").attr("class", "mono").text(r.cipher).close()
      .text(r.cipher_given ? " (задан)"
            : r.cipher_found_as != r.cipher
                ? " (найден поиском " + r.cipher_found_as + "; это простейший шифр с той же расшифровкой; испробованы " + tried + ")"
                : tried.empty() ? " (найден)" : " (найден; испробованы " + tried + ")")
      .close().nl();
  x.leaf("dt", embedded::key_len_label);
  x.open("dd").attr("id", "key-len").attr("data-key-len", r.key_len).text(std::to_string(r.key_len))
      .text(r.key_len_given ? " (задана)" : "").close().nl();
  x.leaf("dt", embedded::key_word_label);
  x.open("dd").attr("id", "key-word").attr("class", "mono").attr("data-key-word", r.key_word).attr("data-given", r.key_given)
      .text(r.key_word).text(r.key_given ? " (задано)" : "").close().nl();
  x.leaf("dt", embedded::dictionary_label);
  x.open("dd").attr("id", "dictionary-check").attr("data-check", dictionary_code(r.rotation.found))
      .attr("data-file", r.rotation.dictionary).attr("data-key-from-words", r.key_from_words).text(dictionary_phrase(r));
  if (!r.rotation.dictionary.empty()) x.text(" (").open("span").attr("class", "mono").text(r.rotation.dictionary).close().text(")");
  x.close().nl();
  x.leaf("dt", embedded::rotation_label);
  x.open("dd").attr("id", "rotation").attr("data-rotation", r.rotation.shift).text(embedded::rotation_note).text(" ");
  if (r.key_given || r.alphabet_given || r.alphabet_partial) {
    x.text("Показан поворот, заданный ключом или алфавитом.");
  } else if (r.rotation.found == DictionaryFound::found) {
    x.text("Показан поворот, при котором ключевое слово есть в словаре")
        .text(r.rotation.shift ? " (сдвиг на " + std::to_string(r.rotation.shift) + " от найденного поиском)" : "").text(".");
  } else {
    x.text("Показан поворот, найденный поиском.");
  }
  x.close().nl();
  x.leaf("dt", embedded::alphabet_label);
  x.open("dd").attr("id", "alphabet-line").attr("class", "mono").attr("data-alphabet", alphabet).text(alphabet)
      .text(r.alphabet_given ? " (задан)" : "").close().nl();
  if (r.plain_keyed) {
    std::string plain_alphabet;
    for (const int letter : r.plain_alphabet) plain_alphabet += report::capital(letter);
    x.leaf("dt", "Алфавит открытого текста");
    x.open("dd").attr("id", "plain-alphabet").attr("class", "mono").text(plain_alphabet).close().nl();
  }
  if (!r.indicator.empty()) {
    x.leaf("dt", "Индикатор");
    x.open("dd").attr("id", "indicator").attr("class", "mono").text(r.indicator).close().nl();
  }
  if (!r.tableau.empty()) {
    // The rows the key selects: under each key letter, the cipher letters of А..Я.
    std::string straight;
    for (int q = 0; q < kLetters; ++q) straight += report::capital(q);
    x.leaf("dt", "Строки таблицы по ключу");
    x.open("dd").attr("id", "tableau").attr("class", "mono");
    x.open("div").text("  " + straight).close();
    std::vector<std::string> key_letters;
    for (std::size_t at = 0, from = 0; at < r.key_word.size(); from = at) {
      utf8_next(r.key_word, at);
      key_letters.push_back(r.key_word.substr(from, at - from));
    }
    for (std::size_t i = 0; i < r.tableau.size(); ++i)
      x.open("div").attr("class", "row").text((i < key_letters.size() ? key_letters[i] : "") + " " + r.tableau[i]).close();
    x.close().nl();
  }
  if (r.alphabet_partial) {
    // The positions of a partial alphabet given, from 1.
    std::string given;
    int count = 0;
    for (int q = 0; q < kLetters; ++q)
      if (r.alphabet_known[static_cast<std::size_t>(q)]) given += (count++ ? ", " : "") + std::to_string(q + 1);
    x.leaf("dt", "Заданные позиции алфавита");
    x.open("dd").attr("id", "alphabet-given").attr("data-count", count).text(given).close().nl();
  }
  for (const RunRecord::CribShown& c : r.cribs) {
    x.leaf("dt", "Подсказка");
    x.open("dd").attr("class", "crib").attr("data-word", c.word).attr("data-at", c.at + 1).attr("data-found", c.found + 1)
        .open("span").attr("class", "mono").text(c.word).close()
        .text(c.found >= 0 ? " — с буквы " + std::to_string(c.found + 1) + (c.at >= 0 ? ", как задано" : "")
                           : c.at >= 0 ? " — не удалось поместить с буквы " + std::to_string(c.at + 1)
                                       : " — не удалось поместить в просмотренные буквы")
        .close().nl();
  }
  if (r.time_limited) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.3f", r.time_limit);
    x.leaf("dt", "Поиск");
    x.open("dd").attr("id", "time-limited").attr("data-time-limit", std::string(limit))
        .text("прерван ограничением времени " + std::string(limit) + " с; показано лучшее найденное к тому времени")
        .close().nl();
  }
  x.close().nl();
  if (!r.key_given && !r.key_confidence.empty()) {
    x.open("p").attr("class", "note").text(embedded::key_letters_note).close().nl();
    report::key_letters(x, r);
  }
  report::alphabet_grid(x, r);
  x.close().nl();
}

// A chart of the search says something only when it has points to compare: the scores
// of two lengths or more, a course of a few different scores.
bool lengths_say_something(const RunRecord& r) { return r.lengths.size() >= 2; }
bool course_says_something(const RunRecord& r) {
  std::vector<double> distinct;
  for (const double v : r.course)
    if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
  return distinct.size() >= 4;
}

void score_section(Xml& x, const RunRecord& r) {
  const bool lengths = lengths_say_something(r), course = course_says_something(r);
  const bool margins = !r.key_given && !r.key_confidence.empty();
  x.open("section").attr("id", "scores").nl();
  x.leaf("h2", embedded::score_heading).nl();
  x.open("p").attr("class", "note").text(embedded::score_note).close().nl();
  x.open("div").attr("class", "pair-charts").nl();
  if (lengths) report::length_chart(x, r);
  if (course) report::course_chart(x, r);
  if (margins) report::key_margin_chart(x, r);
  x.close().nl();
  if (!lengths && !course) {
    x.open("p").attr("class", "note").attr("id", "score-single").text(embedded::score_single).text(" ")
        .leaf("b", num(r.score, 3)).text(".").close().nl();
  }
  x.open("ul").attr("class", "legend").nl();
  if (lengths || course) {
    report::legend_open(x);
    x.open("line").attr("x1", 2).attr("x2", 42).attr("y1", 10).attr("y2", 10).attr("stroke", report::kGreen).attr("stroke-width", 2)
        .attr("stroke-dasharray", "9 5").close();
    report::legend_close(x, embedded::score_legend_russian);
    report::legend_open(x);
    x.open("line").attr("x1", 2).attr("x2", 42).attr("y1", 10).attr("y2", 10).attr("stroke", report::kGrey).attr("stroke-width", 2)
        .attr("stroke-dasharray", "2 4").close();
    report::legend_close(x, embedded::score_legend_random);
  }
  if (lengths) {
    report::legend_open(x);
    x.open("circle").attr("cx", 22).attr("cy", 10).attr("r", 6).attr("fill", report::kBlue).close();
    report::legend_close(x, embedded::score_legend_tried);
    report::legend_open(x);
    x.open("path").attr("d", "M22 1 L31 10 L22 19 L13 10 Z").attr("fill", report::kOrange).attr("stroke", "#000000").close();
    report::legend_close(x, embedded::legend_chosen);
  }
  if (margins) {
    report::legend_open(x);
    x.open("line").attr("x1", 2).attr("x2", 42).attr("y1", 10).attr("y2", 10).attr("stroke", report::kVermillion)
        .attr("stroke-width", 2).attr("stroke-dasharray", "6 4").close();
    report::legend_close(x, std::string(embedded::key_margin_legend) + " " + num(kUnsureBelowNats, 0) + " нат");
  }
  x.close().nl().close().nl();
}

void candidates(Xml& x, const RunRecord& r) {
  if (r.top.size() < 2) return;
  x.open("section").attr("id", "candidates").nl();
  x.leaf("h2", embedded::candidates_heading).nl();
  // The first lines keep to one line each; on a narrow screen the table scrolls.
  x.open("div").attr("class", "chart-wrap scroll").nl();
  x.open("table").nl();
  x.open("thead").open("tr");
  x.open("th").attr("class", "n").text(embedded::candidates_number).close();
  x.open("th").attr("class", "n").text(embedded::candidates_length).close();
  x.leaf("th", embedded::candidates_word);
  x.open("th").attr("class", "n").text(embedded::candidates_score).close();
  x.leaf("th", embedded::candidates_verdict);
  x.leaf("th", embedded::candidates_preview);
  x.close().close().nl();
  x.open("tbody").nl();
  for (std::size_t i = 0; i < r.top.size(); ++i) {
    const ShownCandidate& c = r.top[i];
    x.open("tr").attr("class", "candidate").attr("data-key-len", c.key_len).attr("data-key-word", c.key_word)
        .attr("data-score", Raw{c.score}).attr("data-confident", c.confident ? "true" : "false");
    x.open("td").attr("class", "n").text(std::to_string(i + 1)).close();
    x.open("td").attr("class", "n").text(std::to_string(c.key_len)).close();
    x.open("td").attr("class", "mono").text(c.key_word).close();
    x.open("td").attr("class", "n").text(num(c.score, 3)).close();
    x.leaf("td", c.confident ? embedded::candidates_yes : embedded::candidates_no);
    x.open("td").attr("class", "mono preview").text(c.preview).close();
    x.close().nl();
  }
  x.close().nl().close().nl().close().nl();
  report::scroll_hint(x);
  x.close().nl();
}

void facts(Xml& x, const RunRecord& r) {
  auto row = [&](const char* key, std::string_view words, const std::string& value, const std::string& data, bool mono = false) {
    x.open("tr").attr("data-fact", key).attr("data-value", data).leaf("th", words).open("td");
    if (mono) x.open("span").attr("class", "mono").text(value).close();
    else x.text(value);
    x.close().close().nl();
  };
  x.open("section").attr("id", "facts").nl();
  x.leaf("h2", embedded::facts_heading).nl();
  x.open("table").attr("class", "facts").nl();
  x.open("tbody").nl();
  const std::string name = r.input_name.empty() ? "-" : r.input_name;
  if (r.input_name == "-") row("input", embedded::fact_input, "стандартный ввод", name);
  else row("input", embedded::fact_input, name, name, true);
  row("letters", embedded::fact_letters, report::count(r.letters), std::to_string(r.letters));
  row("letters-used", embedded::fact_letters_used, report::count(r.letters_used), std::to_string(r.letters_used));
  row("encoding", embedded::fact_encoding, r.encoding == "cp866" ? "кодовая страница 866" : r.encoding, r.encoding);
  row("model", embedded::fact_model, r.model, r.model, true);
  row("seed", embedded::fact_seed, r.seed_given ? std::to_string(r.seed) : "не задано",
      r.seed_given ? std::to_string(r.seed) : "");
  row("threads", embedded::fact_threads, std::to_string(r.threads), std::to_string(r.threads));
  row("time", embedded::fact_time, report::seconds_phrase(r.seconds), report::raw(r.seconds));
  row("version", embedded::fact_version, r.version, r.version);
  x.close().nl().close().nl().close().nl();
}

}  // namespace

std::string report_html(const RunRecord& r) {
  std::string page;
  Xml x(page);
  head(x, r);
  x.open("body").nl();
  x.open("main").nl();
  x.leaf("h1", embedded::page_heading).nl();
  verdict(x, r);
  report::ic_chart(x, r);
  score_section(x, r);
  report::frequency_chart(x, r);
  key_section(x, r);
  report::text_preview(x, r);
  candidates(x, r);
  facts(x, r);
  x.close().nl().close().nl().close().nl();
  return page;
}

void write_report(std::ostream& out, const RunRecord& r) { out << report_html(r); }

}  // namespace morvane::solver
