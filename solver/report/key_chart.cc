// The key word's letters with how sure the solver is of each: a strip of cells shaded in
// the bands of the alphabet grid, and a bar chart of the nats each letter's best rival
// would cost the sample.
#include <algorithm>
#include <cmath>

#include "report_copy.h"
#include "solver/report/charts.h"

namespace morvane::solver::report {

namespace {

std::vector<std::string> key_capitals(const RunRecord& r) {
  std::vector<std::string> out;
  const std::u32string chars = page_chars(r.key_word);
  for (const char32_t c : chars) out.push_back(c >= U'А' && c <= U'Я' ? capital(static_cast<int>(c - U'А')) : "?");
  return out;
}

// Nats with one decimal under ten, none from there on.
std::string nats(double v) { return num(v, v < 9.95 ? 1 : 0); }

}  // namespace

void key_letters(Xml& x, const RunRecord& r) {
  const std::vector<std::string> letters = key_capitals(r);
  if (letters.empty() || r.key_given || r.key_confidence.size() != letters.size()) return;
  const double cell = 38, gap = 2, cell_h = 62;
  const double W = static_cast<double>(letters.size()) * (cell + gap) - gap + 4, H = cell_h + 4;
  x.open("div").attr("class", "key-strip-wrap").nl();
  x.open("svg").attr("xmlns", "http://www.w3.org/2000/svg").attr("id", "key-strip").attr("class", "key-strip")
      .attr("viewBox", "0 0 " + px(W) + " " + px(H)).attr("style", "max-width:" + px(W * 1.2) + "px")
      .attr("role", "img").attr("aria-labelledby", "key-strip-title").nl();
  x.open("title").attr("id", "key-strip-title").text("Буквы ключевого слова " + r.key_word + " с уверенностью в каждой").close().nl();
  x.open("defs");
  band_patterns(x, "key");
  x.close().nl();
  for (std::size_t j = 0; j < letters.size(); ++j) {
    const double confidence = r.key_confidence[j], lost = over_sample(r, confidence);
    const int band = confidence_band(lost);
    const BandLook look = band_look(band, "key", r.confident);
    const double x0 = 2 + static_cast<double>(j) * (cell + gap);
    x.open("g").attr("class", "key-cell").attr("data-column", j).attr("data-letter", letters[j])
        .attr("data-confidence", Raw{confidence}).attr("data-nats-lost", Raw{lost}).attr("data-band", band)
        .attr("data-unsure", !(lost >= kUnsureBelowNats)).nl();
    x.leaf("title", "Столбец " + std::to_string(j + 1) + ": буква ключа " + letters[j] + "; замена лучшей соперницей стоит " +
                        num(lost, 1) + " нат на всю выборку").nl();
    x.open("rect").attr("x", Px{x0}).attr("y", 2).attr("width", Px{cell}).attr("height", Px{cell_h}).attr("rx", 3)
        .attr("fill", look.fill).attr("stroke", look.stroke).attr("stroke-width", look.dashed ? "2.5" : "1");
    if (look.dashed) x.attr("stroke-dasharray", "5 3");
    x.close().nl();
    x.open("text").attr("x", Px{x0 + cell / 2}).attr("y", 34).attr("text-anchor", "middle").attr("font-size", 26)
        .attr("font-weight", "bold").attr("style", std::string("fill:") + look.ink).text(letters[j]).close().nl();
    x.open("text").attr("x", Px{x0 + cell / 2}).attr("y", 56).attr("text-anchor", "middle").attr("font-size", 12)
        .attr("style", std::string("fill:") + look.ink).text(nats(lost)).close().nl();
    x.close().nl();
  }
  x.close().nl().close().nl();
}

void key_margin_chart(Xml& x, const RunRecord& r) {
  const std::vector<std::string> letters = key_capitals(r);
  if (letters.empty() || r.key_given || r.key_confidence.size() != letters.size()) return;
  const std::size_t n = letters.size();
  double hi = kBandFrom[kBands - 1];
  for (const double c : r.key_confidence)
    if (std::isfinite(c)) hi = std::max(hi, over_sample(r, c));
  const double step = nice_step(0, hi, 5);
  hi = std::ceil(hi / step) * step;
  const double W = 480, H = 320, left = 62, right = 10, top = 16, bottom = 272;
  const double slot = (W - left - right) / static_cast<double>(std::max<std::size_t>(n, 4));
  const Scale y{0, hi, bottom, top};

  x.open("div").nl();
  x.open("h3").attr("class", "note").text(embedded::key_margin_heading).close().nl();
  x.open("div").attr("class", "chart-wrap").nl();
  svg_open(x, "key-margin-chart", "chart narrow", W, H, "key-margin-title")
      .attr("data-unsure-below", Raw{kUnsureBelowNats}).nl();
  x.open("title").attr("id", "key-margin-title").text(embedded::key_margin_heading).close().nl();
  x.open("defs");
  band_patterns(x, "key-margin");
  x.close().nl();
  y_axis(x, y, 0, hi, step, left, W - right, embedded::key_margin_axis);
  for (std::size_t j = 0; j < n; ++j) {
    const double confidence = r.key_confidence[j], lost = over_sample(r, confidence);
    const int band = confidence_band(lost);
    const BandLook look = band_look(band, "key-margin", r.confident);
    const double cx = left + slot * (static_cast<double>(j) + 0.5), w = slot * 0.7;
    const double top_y = std::isfinite(lost) ? y(std::clamp(lost, 0.0, hi)) : bottom;
    x.open("g").attr("class", "key-margin").attr("data-column", j).attr("data-letter", letters[j])
        .attr("data-confidence", Raw{confidence}).attr("data-nats-lost", Raw{lost}).attr("data-band", band).nl();
    x.leaf("title", "Столбец " + std::to_string(j + 1) + ", буква " + letters[j] + ": " + num(lost, 1) + " нат").nl();
    x.open("rect").attr("x", Px{cx - w / 2}).attr("y", Px{top_y}).attr("width", Px{w}).attr("height", Px{bottom - top_y})
        .attr("fill", look.fill).attr("stroke", look.stroke).attr("stroke-width", 1);
    if (look.dashed) x.attr("stroke-dasharray", "4 2");
    x.close().nl();
    x.open("text").attr("class", "halo").attr("x", Px{cx}).attr("y", Px{top_y - 5}).attr("text-anchor", "middle")
        .attr("font-size", 11).text(nats(lost)).close().nl();
    label(x, cx, bottom + 17, "middle", 13, letters[j]);
    x.close().nl();
  }
  const double uy = y(kUnsureBelowNats);
  x.open("line").attr("id", "key-margin-unsure").attr("x1", Px{left}).attr("x2", Px{W - right}).attr("y1", Px{uy}).attr("y2", Px{uy})
      .attr("stroke", kVermillion).attr("stroke-width", 2).attr("stroke-dasharray", "6 4").attr("data-value", Raw{kUnsureBelowNats});
  x.leaf("title", "Граница неуверенности: " + num(kUnsureBelowNats, 0) + " нат").close().nl();
  x.open("line").attr("class", "axis").attr("x1", Px{left}).attr("x2", Px{W - right}).attr("y1", Px{bottom}).attr("y2", Px{bottom})
      .close().nl();
  label(x, (left + W - right) / 2, H - 8, "middle", 13, embedded::key_margin_letters);
  x.close().nl().close().nl().close().nl();
}

}  // namespace morvane::solver::report
