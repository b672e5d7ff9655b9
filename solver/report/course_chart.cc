// The chart of the best score over the search's course, with the typical scores of
// Russian text and random letters; a long course is drawn through its best points.
#include <algorithm>

#include "report_copy.h"
#include "solver/report/charts.h"

namespace morvane::solver::report {

void course_chart(Xml& x, const RunRecord& r) {
  // A long course is drawn through at most this many points (the best of each stretch),
  // and its attribute holds what is drawn.
  constexpr std::size_t kMaxPoints = 2000;
  std::vector<double> pts;
  const std::size_t n = r.course.size();
  if (n <= kMaxPoints) {
    pts = r.course;
  } else {
    for (std::size_t b = 0; b < kMaxPoints; ++b) {
      const std::size_t from = b * n / kMaxPoints, to = (b + 1) * n / kMaxPoints;
      pts.push_back(*std::max_element(r.course.begin() + static_cast<std::ptrdiff_t>(from),
                                      r.course.begin() + static_cast<std::ptrdiff_t>(to)));
    }
  }
  const Range range = score_range(r, pts);
  const double W = 480, H = 320, left = 62, right = 14, top = 16, bottom = 272;
  const Scale y{range.lo, range.hi, bottom, top};
  const double steps = pts.size() > 1 ? static_cast<double>(pts.size() - 1) : 1;
  const Scale sx{0, steps, left + 4, W - right - 4};

  x.open("div").nl();
  x.open("h3").attr("class", "note").text(embedded::course_heading).close().nl();
  x.open("div").attr("class", "chart-wrap").nl();
  svg_open(x, "course-chart", "chart narrow", W, H, "course-title")
      .attr("data-count", n).attr("data-course", raw_list(pts)).attr("data-last", pts.empty() ? "" : raw(pts.back())).nl();
  x.open("title").attr("id", "course-title")
      .text(std::string(embedded::course_heading) + (pts.empty() ? "" : ": в конце " + num(pts.back(), 3))).close().nl();
  y_axis(x, y, range.lo, range.hi, range.step, left, W - right, embedded::score_unit);
  typical_lines(x, r, y, left, W - right, "course");
  if (!pts.empty()) {
    std::string points;
    for (std::size_t i = 0; i < pts.size(); ++i)
      points += (i ? " " : "") + px(sx(static_cast<double>(i))) + "," + px(y(pts[i]));
    x.open("polyline").attr("fill", "none").attr("stroke", kBlue).attr("stroke-width", "2.5").attr("stroke-linejoin", "round")
        .attr("points", points).close().nl();
    if (pts.size() <= 60)
      for (std::size_t i = 0; i < pts.size(); ++i)
        x.open("circle").attr("cx", Px{sx(static_cast<double>(i))}).attr("cy", Px{y(pts[i])}).attr("r", "2.5").attr("fill", kBlue)
            .close().nl();
    const double lx = sx(steps), ly = y(pts.back());
    x.open("path").attr("d", "M" + px(lx) + " " + px(ly - 8) + " L" + px(lx + 8) + " " + px(ly) + " L" + px(lx) + " " +
                                 px(ly + 8) + " L" + px(lx - 8) + " " + px(ly) + " Z")
        .attr("fill", kOrange).attr("stroke", "#000000").attr("stroke-width", "1.5").close().nl();
    x.open("text").attr("class", "halo").attr("x", Px{lx - 4}).attr("y", Px{ly - 13}).attr("text-anchor", "end")
        .attr("font-size", 12).attr("font-weight", "bold").text(num(pts.back(), 3)).close().nl();
  } else {
    no_data(x, (left + W - right) / 2, (top + bottom) / 2);
  }
  x.open("line").attr("class", "axis").attr("x1", Px{left}).attr("x2", Px{W - right}).attr("y1", Px{bottom}).attr("y2", Px{bottom})
      .close().nl();
  label(x, left, bottom + 17, nullptr, 12, "начало");
  label(x, W - right, bottom + 17, "end", 12, "конец");
  label(x, (left + W - right) / 2, H - 8, "middle", 13,
        "ход поиска (" + count(n) + " " + plural(n, "шаг", "шага", "шагов") + ")");
  x.close().nl().close().nl().close().nl();
}

}  // namespace morvane::solver::report
