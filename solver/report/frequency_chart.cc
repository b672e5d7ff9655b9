// The letter frequencies: for every letter its share of the plaintext found, of standard
// Russian text and of the ciphertext, as bars and as a table.
#include <algorithm>
#include <cmath>

#include "base/frequencies.h"
#include "report_copy.h"
#include "solver/report/charts.h"

namespace morvane::solver::report {

namespace {

double share(std::int64_t c, std::int64_t total) {
  return total > 0 ? static_cast<double>(c) / static_cast<double>(total) : 0.0;
}

}  // namespace

void frequency_chart(Xml& x, const RunRecord& r) {
  std::int64_t plain_total = 0, cipher_total = 0;
  for (int i = 0; i < kLetters; ++i) plain_total += r.plain_counts[i], cipher_total += r.cipher_counts[i];
  double hi = 0;
  for (int i = 0; i < kLetters; ++i)
    hi = std::max({hi, static_cast<double>(freq_table[i]), share(r.plain_counts[i], plain_total),
                   share(r.cipher_counts[i], cipher_total)});
  const double step = nice_step(0, hi * 100, 5) / 100;
  hi = std::ceil(hi / step) * step;

  const double W = 520, row = 21, left = 34, right = 16, top = 30, H = top + row * kLetters + 40;
  const double bottom = top + row * kLetters;
  const Scale sx{0, hi, left, W - right};
  x.open("section").attr("id", "frequencies").nl();
  x.leaf("h2", embedded::freq_heading).nl();
  x.open("p").attr("class", "note").text(embedded::freq_note).close().nl();
  x.open("div").attr("class", "chart-wrap scroll").nl();
  svg_open(x, "freq-chart", "chart narrow", W, H, "freq-title")
      .attr("data-plain-total", plain_total).attr("data-cipher-total", cipher_total).nl();
  x.open("title").attr("id", "freq-title").text(embedded::freq_title).close().nl();
  x.open("defs");
  hatch_pattern(x, "freq-cipher-hatch", kOrange, 45);
  x.close().nl();
  const int d = step_decimals(step * 100);
  for (double v = 0; v <= hi + step * 1e-6; v += step) {
    x.open("line").attr("class", "grid").attr("x1", Px{sx(v)}).attr("x2", Px{sx(v)}).attr("y1", Px{top}).attr("y2", Px{bottom})
        .close().nl();
    label(x, sx(v), top - 8, "middle", 12, num(v * 100, d));
  }
  for (int i = 0; i < kLetters; ++i) {
    const double std_f = freq_table[i], plain_f = share(r.plain_counts[i], plain_total),
                 cipher_f = share(r.cipher_counts[i], cipher_total);
    const double y0 = top + row * i;
    const std::string letter = capital(i);
    x.open("g").attr("class", "freq-letter").attr("data-letter", letter).attr("data-index", i).attr("data-standard", Raw{std_f})
        .attr("data-plain", Raw{plain_f}).attr("data-cipher", Raw{cipher_f}).attr("data-plain-count", r.plain_counts[i])
        .attr("data-cipher-count", r.cipher_counts[i]).nl();
    x.leaf("title", letter + ": открытый текст " + num(plain_f * 100, 2) + " %, русский текст " + num(std_f * 100, 2) +
                        " %, шифртекст " + num(cipher_f * 100, 2) + " %").nl();
    x.open("text").attr("x", Px{left - 8}).attr("y", Px{y0 + 15}).attr("text-anchor", "end").attr("font-size", 14)
        .attr("font-weight", "bold").text(letter).close().nl();
    x.open("rect").attr("class", "freq-plain").attr("x", Px{left}).attr("y", Px{y0 + 2}).attr("width", Px{sx(plain_f) - left})
        .attr("height", 6).attr("fill", kBlue).close().nl();
    x.open("rect").attr("class", "freq-standard").attr("x", Px{left}).attr("y", Px{y0 + 8.5}).attr("width", Px{sx(std_f) - left})
        .attr("height", 5).attr("fill", "#FFFFFF").attr("stroke", "#000000").attr("stroke-width", 1).close().nl();
    x.open("rect").attr("class", "freq-cipher").attr("x", Px{left}).attr("y", Px{y0 + 14}).attr("width", Px{sx(cipher_f) - left})
        .attr("height", 5).attr("fill", "url(#freq-cipher-hatch)").attr("stroke", kOrange).attr("stroke-width", "0.8").close().nl();
    x.close().nl();
  }
  x.open("line").attr("class", "axis").attr("x1", Px{left}).attr("x2", Px{left}).attr("y1", Px{top}).attr("y2", Px{bottom}).close().nl();
  label(x, (left + W - right) / 2, bottom + 26, "middle", 13, embedded::freq_axis);
  x.close().nl().close().nl();
  scroll_hint(x);

  x.open("ul").attr("class", "legend").nl();
  legend_open(x);
  x.open("rect").attr("x", 2).attr("y", 6).attr("width", 40).attr("height", 8).attr("fill", kBlue).close();
  legend_close(x, "найденный открытый текст (" + letters_phrase(static_cast<std::uint64_t>(plain_total)) + ")");
  legend_open(x);
  x.open("rect").attr("x", 2).attr("y", 6).attr("width", 40).attr("height", 8).attr("fill", "#FFFFFF").attr("stroke", "#000000").close();
  legend_close(x, embedded::freq_legend_standard);
  legend_open(x);
  x.open("defs");
  hatch_pattern(x, "freq-legend-hatch", kOrange, 45);
  x.close();
  x.open("rect").attr("x", 2).attr("y", 6).attr("width", 40).attr("height", 8).attr("fill", "url(#freq-legend-hatch)")
      .attr("stroke", kOrange).close();
  legend_close(x, "шифртекст (" + letters_phrase(static_cast<std::uint64_t>(cipher_total)) + ")");
  x.close().nl();

  x.open("details").nl();
  x.leaf("summary", embedded::freq_table_summary).nl();
  x.open("table").attr("class", "freq-table").nl();
  x.open("thead").open("tr").leaf("th", "буква");
  for (const std::string_view head : {embedded::freq_column_plain, embedded::freq_column_standard, embedded::freq_column_cipher})
    x.open("th").attr("class", "n").text(head).close();
  x.close().close().nl();
  x.open("tbody").nl();
  for (int i = 0; i < kLetters; ++i) {
    const std::string letter = capital(i);
    x.open("tr").leaf("td", letter);
    x.open("td").attr("class", "n").text(num(share(r.plain_counts[i], plain_total) * 100, 2)).close();
    x.open("td").attr("class", "n").text(num(freq_table[i] * 100.0, 2)).close();
    x.open("td").attr("class", "n").text(num(share(r.cipher_counts[i], cipher_total) * 100, 2)).close();
    x.close().nl();
  }
  x.close().nl().close().nl().close().nl().close().nl();
}

}  // namespace morvane::solver::report
