// The pieces the charts share.
#include "solver/report/charts.h"

#include <algorithm>
#include <cmath>

#include "report_copy.h"

namespace morvane::solver::report {

Xml& svg_open(Xml& x, std::string_view id, std::string_view cls, double w, double h, std::string_view title_id) {
  return x.open("svg").attr("xmlns", "http://www.w3.org/2000/svg").attr("id", id).attr("class", cls)
      .attr("viewBox", "0 0 " + px(w) + " " + px(h)).attr("role", "img").attr("aria-labelledby", title_id);
}

void legend_open(Xml& x) {
  x.open("li").open("svg").attr("xmlns", "http://www.w3.org/2000/svg").attr("viewBox", "0 0 44 20").attr("aria-hidden", "true");
}

void legend_close(Xml& x, std::string_view words) { x.close().text(words).close().nl(); }

void hatch_pattern(Xml& x, std::string_view id, const char* colour, int angle) {
  x.open("pattern").attr("id", id).attr("width", 6).attr("height", 6).attr("patternUnits", "userSpaceOnUse")
      .attr("patternTransform", "rotate(" + std::to_string(angle) + ")");
  x.open("rect").attr("width", 6).attr("height", 6).attr("fill", "#FFFFFF").close();
  x.open("line").attr("x1", 0).attr("y1", 0).attr("x2", 0).attr("y2", 6).attr("stroke", colour).attr("stroke-width", 3).close();
  x.close();
}

void label(Xml& x, double px_x, double px_y, const char* anchor, int font_size, std::string_view words) {
  x.open("text").attr("x", Px{px_x}).attr("y", Px{px_y});
  if (anchor) x.attr("text-anchor", anchor);
  x.attr("font-size", font_size).text(words).close().nl();
}

void y_axis(Xml& x, const Scale& y, double lo, double hi, double step, double x0, double x1, std::string_view words) {
  const int d = step_decimals(step);
  for (double v = lo; v <= hi + step * 1e-6; v += step) {
    const double py = y(v);
    x.open("line").attr("class", "grid").attr("x1", Px{x0}).attr("x2", Px{x1}).attr("y1", Px{py}).attr("y2", Px{py}).close().nl();
    label(x, x0 - 6, py + 4, "end", 12, num(v, d));
  }
  const double mid = (y(lo) + y(hi)) / 2;
  x.open("text").attr("transform", "translate(14 " + px(mid) + ") rotate(-90)").attr("text-anchor", "middle")
      .attr("font-size", 13).text(words).close().nl();
}

Range score_range(const RunRecord& r, const std::vector<double>& values) {
  double lo = std::min(r.typical_random, r.typical_russian), hi = std::max(r.typical_random, r.typical_russian);
  for (double v : values)
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = -5, hi = 0;
  if (hi - lo < 0.2) lo -= 0.1, hi += 0.1;
  const double step = nice_step(lo, hi, 5);
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

void typical_lines(Xml& x, const RunRecord& r, const Scale& y, double x0, double x1, const std::string& prefix) {
  x.open("line").attr("id", prefix + "-russian").attr("x1", Px{x0}).attr("x2", Px{x1}).attr("y1", Px{y(r.typical_russian)})
      .attr("y2", Px{y(r.typical_russian)}).attr("stroke", kGreen).attr("stroke-width", 2).attr("stroke-dasharray", "9 5")
      .attr("data-value", Raw{r.typical_russian});
  x.leaf("title", "Типичная оценка русского текста: " + num(r.typical_russian, 3)).close().nl();
  x.open("line").attr("id", prefix + "-random").attr("x1", Px{x0}).attr("x2", Px{x1}).attr("y1", Px{y(r.typical_random)})
      .attr("y2", Px{y(r.typical_random)}).attr("stroke", kGrey).attr("stroke-width", 2).attr("stroke-dasharray", "2 4")
      .attr("data-value", Raw{r.typical_random});
  x.leaf("title", "Типичная оценка случайных букв: " + num(r.typical_random, 3)).close().nl();
}

void no_data(Xml& x, double cx, double cy) { label(x, cx, cy, "middle", 16, "нет данных"); }

int confidence_band(double nats_lost) {
  if (std::isnan(nats_lost)) return 0;
  int band = 0;
  for (int b = 1; b < kBands; ++b)
    if (nats_lost >= kBandFrom[b]) band = b;
  return band;
}

namespace {

// The hatch colours of the two unsure bands (the less sure, the more ink) and the fills
// of the sure ones, light to dark, so that the bands read in grey too.
constexpr const char* kHatch[2] = {"#E8875A", "#F5C7A9"};
constexpr const char* kSureFill[2] = {"#B8DE6F", "#2A788E"};
constexpr const char* kUntrustedFill = "#EEEEEE";

// How likely a letter of each band is right, against its best rival alone.
constexpr std::string_view kBandWords[kBands] = {embedded::band_0, embedded::band_1, embedded::band_2, embedded::band_3};

}  // namespace

BandLook band_look(int band, std::string_view prefix, bool trusted) {
  band = std::clamp(band, 0, kBands - 1);
  if (!trusted && band >= 2) return {kUntrustedFill, "#000000", "#333333", false};
  if (band < 2) return {"url(#" + std::string(prefix) + "-hatch-" + std::to_string(band) + ")", "#000000", kVermillion, true};
  return {kSureFill[band - 2], band == 3 ? "#FFFFFF" : "#000000", "#333333", false};
}

void band_patterns(Xml& x, std::string_view prefix) {
  for (int b = 0; b < 2; ++b) hatch_pattern(x, std::string(prefix) + "-hatch-" + std::to_string(b), kHatch[b], 45);
}

void band_legend(Xml& x, std::string_view prefix, bool trusted) {
  const std::string legend = std::string(prefix) + "-legend";
  for (int b = 0; b < kBands; ++b) {
    if (!trusted && b == kBands - 1) break;  // both sure bands look alike
    const BandLook look = band_look(b, legend, trusted);
    x.open("li").attr("class", "band").attr("data-band", b).attr("data-from", Raw{kBandFrom[b]});
    x.open("svg").attr("xmlns", "http://www.w3.org/2000/svg").attr("viewBox", "0 0 44 20").attr("aria-hidden", "true");
    if (b == 0) {
      x.open("defs");
      band_patterns(x, legend);
      x.close();
    }
    x.open("rect").attr("x", 4).attr("y", 2).attr("width", 36).attr("height", 16).attr("fill", look.fill)
        .attr("stroke", look.stroke).attr("stroke-width", look.dashed ? 2 : 1);
    if (look.dashed) x.attr("stroke-dasharray", "5 3");
    x.close();
    legend_close(x, trusted || b < 2 ? kBandWords[b] : embedded::band_untrusted);
  }
}

}  // namespace morvane::solver::report

namespace morvane::solver::report {

void scroll_hint(Xml& x) { x.open("p").attr("class", "scroll-hint").attr("aria-hidden", "true").text(embedded::scroll_hint).close().nl(); }

}  // namespace morvane::solver::report
