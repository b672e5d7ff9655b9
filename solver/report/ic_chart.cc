// The index of coincidence chart: for every trial key length its columns' IC and their
// mean, over the band where Russian text's columns lie and the lines for Russian text
// and for random letters; the lengths tried and the one chosen stand out.
#include <algorithm>
#include <cmath>

#include "report_copy.h"
#include "solver/report/charts.h"

namespace morvane::solver::report {

void ic_chart(Xml& x, const RunRecord& r) {
  constexpr int kSlots = kMaxKeyLen;
  auto tried = [&](int len) {
    return std::any_of(r.lengths.begin(), r.lengths.end(), [&](const ngram::LengthTrial& l) { return l.key_len == len; });
  };
  // The range every value of the chart falls in.
  double lo = kIcRandom, hi = kIcBandHigh;
  bool any = false;
  for (const ngram::LengthIc& ic : r.ic) {
    for (double v : ic.columns)
      if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v), any = true;
    if (std::isfinite(ic.mean)) lo = std::min(lo, ic.mean), hi = std::max(hi, ic.mean);
  }
  const double step = nice_step(lo, hi, 5);
  lo = std::floor(lo / step) * step;
  hi = std::ceil(hi / step) * step;

  const double W = 720, H = 380, left = 62, right = 12, top = 28, bottom = 318;
  const double slot = (W - left - right) / kSlots;
  const Scale y{lo, hi, bottom, top};
  auto slot_x = [&](int len) { return left + slot * (len - 1); };

  x.open("section").attr("id", "ic").nl();
  x.leaf("h2", embedded::ic_heading).nl();
  x.open("p").attr("class", "note").text(embedded::ic_note).close().nl();
  x.open("div").attr("class", "chart-wrap scroll").nl();
  svg_open(x, "ic-chart", "chart", W, H, "ic-chart-title")
      .attr("data-band-low", Raw{kIcBandLow}).attr("data-band-high", Raw{kIcBandHigh}).attr("data-russian", Raw{kIcRussian})
      .attr("data-random", Raw{kIcRandom}).attr("data-chosen", r.key_len).nl();
  x.open("title").attr("id", "ic-chart-title")
      .text("ИС по пробной длине ключа 1–" + std::to_string(kSlots) + "; выбрана длина " + std::to_string(r.key_len)).close().nl();
  x.open("defs");
  hatch_pattern(x, "ic-chosen-hatch", "#F6D38A", 45);
  x.close().nl();

  // The band, then the grid over it, so the lines stay visible.
  x.open("rect").attr("id", "ic-band").attr("x", Px{left}).attr("y", Px{y(kIcBandHigh)}).attr("width", Px{W - left - right})
      .attr("height", Px{y(kIcBandLow) - y(kIcBandHigh)}).attr("fill", kGreen).attr("fill-opacity", "0.13");
  x.open("title").text(std::string(embedded::ic_band_caption) + " " + num(kIcBandLow, 3) + " до " + num(kIcBandHigh, 3)).close();
  x.close().nl();
  y_axis(x, y, lo, hi, step, left, W - right, "ИС");

  // Tried and chosen lengths: backgrounds behind their slots.
  for (int len = 1; len <= kSlots; ++len) {
    if (len == r.key_len) {
      x.open("rect").attr("x", Px{slot_x(len) + 1}).attr("y", Px{top}).attr("width", Px{slot - 2}).attr("height", Px{bottom - top})
          .attr("fill", "url(#ic-chosen-hatch)").attr("fill-opacity", "0.6").attr("stroke", kOrange).attr("stroke-width", 3).close().nl();
      x.open("text").attr("x", Px{slot_x(len) + slot / 2}).attr("y", Px{top - 8}).attr("text-anchor", "middle").attr("font-size", 12)
          .attr("font-weight", "bold").text("выбрана").close().nl();
    } else if (tried(len)) {
      x.open("rect").attr("x", Px{slot_x(len) + 1}).attr("y", Px{top}).attr("width", Px{slot - 2}).attr("height", Px{bottom - top})
          .attr("fill", kSky).attr("fill-opacity", "0.22").attr("stroke", kSky).attr("stroke-dasharray", "4 3").close().nl();
    }
  }
  // Reference lines.
  x.open("line").attr("id", "ic-russian").attr("x1", Px{left}).attr("x2", Px{W - right}).attr("y1", Px{y(kIcRussian)})
      .attr("y2", Px{y(kIcRussian)}).attr("stroke", kGreen).attr("stroke-width", 2).attr("stroke-dasharray", "9 5").close().nl();
  x.open("line").attr("id", "ic-random").attr("x1", Px{left}).attr("x2", Px{W - right}).attr("y1", Px{y(kIcRandom)})
      .attr("y2", Px{y(kIcRandom)}).attr("stroke", kGrey).attr("stroke-width", 2).attr("stroke-dasharray", "2 4").close().nl();

  for (int len = 1; len <= kSlots; ++len) {
    const ngram::LengthIc& ic = r.ic[static_cast<std::size_t>(len - 1)];
    const double cx = slot_x(len) + slot / 2;
    const bool chosen = len == r.key_len;
    x.open("g").attr("class", "ic-length").attr("data-key-len", len).attr("data-mean", Raw{ic.mean})
        .attr("data-columns", raw_list(ic.columns)).attr("data-tried", tried(len)).attr("data-chosen", chosen).nl();
    std::string title = "Длина " + std::to_string(len) + ": средний ИС " + num(ic.mean, 4);
    if (!ic.columns.empty()) {
      title += "; по столбцам:";
      for (double v : ic.columns) title += " " + num(v, 4);
    }
    title += chosen ? " (выбрана)" : tried(len) ? " (испытана)" : "";
    x.leaf("title", title).nl();
    const std::size_t n = ic.columns.size();
    const double spread = std::min(slot * 0.7, 4.0 * static_cast<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isfinite(ic.columns[i])) continue;
      const double cxi = n > 1 ? cx - spread / 2 + spread * static_cast<double>(i) / static_cast<double>(n - 1) : cx;
      x.open("circle").attr("class", "ic-column").attr("cx", Px{cxi}).attr("cy", Px{y(ic.columns[i])}).attr("r", "2.6")
          .attr("fill", kBlue).attr("fill-opacity", "0.75").attr("data-column", i).attr("data-ic", Raw{ic.columns[i]}).close().nl();
    }
    if (std::isfinite(ic.mean) && (n > 0 || ic.mean > 0)) {
      x.open("line").attr("class", "ic-mean").attr("x1", Px{cx - slot * 0.4}).attr("x2", Px{cx + slot * 0.4})
          .attr("y1", Px{y(ic.mean)}).attr("y2", Px{y(ic.mean)}).attr("stroke", kVermillion).attr("stroke-width", 4).close().nl();
    }
    x.open("text").attr("x", Px{cx}).attr("y", Px{bottom + 18}).attr("text-anchor", "middle").attr("font-size", 14);
    if (tried(len) || chosen) x.attr("font-weight", "bold");
    x.text(std::to_string(len)).close().nl();
    label(x, cx, bottom + 34, "middle", 10, num(ic.mean, 3));
    x.close().nl();
  }
  x.open("line").attr("class", "axis").attr("x1", Px{left}).attr("x2", Px{W - right}).attr("y1", Px{bottom}).attr("y2", Px{bottom})
      .close().nl();
  label(x, (left + W - right) / 2, H - 6, "middle", 13, embedded::ic_axis);
  if (!any) no_data(x, (left + W - right) / 2, (top + bottom) / 2);
  x.close().nl().close().nl();
  scroll_hint(x);

  x.open("ul").attr("class", "legend").nl();
  legend_open(x);
  x.open("line").attr("x1", 4).attr("x2", 40).attr("y1", 10).attr("y2", 10).attr("stroke", kVermillion).attr("stroke-width", 4).close();
  legend_close(x, embedded::ic_legend_mean);
  legend_open(x);
  x.open("circle").attr("cx", 14).attr("cy", 10).attr("r", 3).attr("fill", kBlue).close();
  x.open("circle").attr("cx", 28).attr("cy", 7).attr("r", 3).attr("fill", kBlue).close();
  legend_close(x, embedded::ic_legend_column);
  legend_open(x);
  x.open("rect").attr("x", 2).attr("y", 3).attr("width", 40).attr("height", 14).attr("fill", kGreen).attr("fill-opacity", "0.13").close();
  legend_close(x, "полоса " + num(kIcBandLow, 3) + "–" + num(kIcBandHigh, 3));
  legend_open(x);
  x.open("line").attr("x1", 2).attr("x2", 42).attr("y1", 10).attr("y2", 10).attr("stroke", kGreen).attr("stroke-width", 2)
      .attr("stroke-dasharray", "9 5").close();
  legend_close(x, "русский текст ≈ " + num(kIcRussian, 3));
  legend_open(x);
  x.open("line").attr("x1", 2).attr("x2", 42).attr("y1", 10).attr("y2", 10).attr("stroke", kGrey).attr("stroke-width", 2)
      .attr("stroke-dasharray", "2 4").close();
  legend_close(x, "случайные буквы 1/32 ≈ " + num(kIcRandom, 4));
  legend_open(x);
  x.open("rect").attr("x", 6).attr("y", 2).attr("width", 32).attr("height", 16).attr("fill", kSky).attr("fill-opacity", "0.22")
      .attr("stroke", kSky).attr("stroke-dasharray", "4 3").close();
  legend_close(x, embedded::legend_tried);
  legend_open(x);
  x.open("rect").attr("x", 6).attr("y", 2).attr("width", 32).attr("height", 16).attr("fill", "#F6D38A").attr("stroke", kOrange)
      .attr("stroke-width", 3).close();
  legend_close(x, embedded::legend_chosen);
  x.close().nl().close().nl();
}

}  // namespace morvane::solver::report
