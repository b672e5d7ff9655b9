// The chart of the best score found at each key length tried, in the order tried, with
// the chosen length marked and the typical scores of Russian text and random letters.
#include <algorithm>

#include "report_copy.h"
#include "solver/report/charts.h"

namespace morvane::solver::report {

void length_chart(Xml& x, const RunRecord& r) {
  int slots = kMaxKeyLen;
  std::vector<double> scores;
  for (const ngram::LengthTrial& l : r.lengths) slots = std::max(slots, l.key_len), scores.push_back(l.score);
  const Range range = score_range(r, scores);
  const double W = 480, H = 320, left = 62, right = 10, top = 16, bottom = 272;
  const double slot = (W - left - right) / slots;
  const Scale y{range.lo, range.hi, bottom, top};

  x.open("div").nl();
  x.open("h3").attr("class", "note").text(embedded::length_heading).close().nl();
  x.open("div").attr("class", "chart-wrap").nl();
  svg_open(x, "length-score-chart", "chart narrow", W, H, "length-score-title")
      .attr("data-chosen", r.key_len).nl();
  x.open("title").attr("id", "length-score-title").text(embedded::length_heading).close().nl();
  y_axis(x, y, range.lo, range.hi, range.step, left, W - right, embedded::score_unit);
  typical_lines(x, r, y, left, W - right, "length-score");
  for (int len = 1; len <= slots; ++len) label(x, left + slot * (len - 0.5), bottom + 17, "middle", 12, std::to_string(len));
  for (std::size_t i = 0; i < r.lengths.size(); ++i) {
    const ngram::LengthTrial& l = r.lengths[i];
    const bool chosen = l.key_len == r.key_len;
    const double cx = left + slot * (l.key_len - 0.5), cy = y(l.score);
    x.open("g").attr("class", "length-score").attr("data-key-len", l.key_len).attr("data-score", Raw{l.score})
        .attr("data-order", i + 1).attr("data-chosen", chosen).nl();
    x.leaf("title", "Длина " + std::to_string(l.key_len) + ": лучшая оценка " + num(l.score, 3) + " (испытана " +
                        std::to_string(i + 1) + "-й)" + (chosen ? ", выбрана" : "")).nl();
    x.open("line").attr("x1", Px{cx}).attr("x2", Px{cx}).attr("y1", Px{bottom}).attr("y2", Px{cy})
        .attr("stroke", chosen ? kOrange : kBlue).attr("stroke-width", 2).close().nl();
    if (chosen) {
      x.open("path").attr("d", "M" + px(cx) + " " + px(cy - 9) + " L" + px(cx + 9) + " " + px(cy) + " L" + px(cx) + " " +
                                   px(cy + 9) + " L" + px(cx - 9) + " " + px(cy) + " Z")
          .attr("fill", kOrange).attr("stroke", "#000000").attr("stroke-width", "1.5").close().nl();
    } else {
      x.open("circle").attr("cx", Px{cx}).attr("cy", Px{cy}).attr("r", 6).attr("fill", kBlue).close().nl();
    }
    // Labels of neighbouring lengths stand at two heights, so that they never overlap.
    x.open("text").attr("class", "halo").attr("x", Px{cx}).attr("y", Px{cy - 13 - (l.key_len % 2) * 13})
        .attr("text-anchor", "middle").attr("font-size", 11);
    if (chosen) x.attr("font-weight", "bold");
    x.text(num(l.score, 3)).close().nl();
    x.close().nl();
  }
  x.open("line").attr("class", "axis").attr("x1", Px{left}).attr("x2", Px{W - right}).attr("y1", Px{bottom}).attr("y2", Px{bottom})
      .close().nl();
  label(x, (left + W - right) / 2, H - 8, "middle", 13, embedded::length_axis);
  if (r.lengths.empty()) no_data(x, (left + W - right) / 2, (top + bottom) / 2);
  x.close().nl().close().nl().close().nl();
}

}  // namespace morvane::solver::report
