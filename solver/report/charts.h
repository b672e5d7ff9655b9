// The parts of the report page: one function a chart or section, each writing its markup
// from the run's record, and the pieces they share (the palette, legend entries, hatch
// patterns, a value axis).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "solver/report/format.h"
#include "solver/report/svg.h"
#include "solver/run_record.h"

namespace morvane::solver::report {

// Okabe and Ito's colours, which stay apart for the common kinds of colour blindness;
// every pair that must be told apart also differs in shape, stroke or pattern, so the
// charts read in grey print too.
inline constexpr const char* kBlue = "#0072B2";
inline constexpr const char* kOrange = "#E69F00";
inline constexpr const char* kVermillion = "#D55E00";
inline constexpr const char* kGreen = "#009E73";
inline constexpr const char* kSky = "#56B4E9";
inline constexpr const char* kGrey = "#6E6E6E";

// Opens a chart's <svg> element: its namespace, id, class, view box of W x H, the image
// role and the id of its title; the caller adds its data-* attributes and ends the tag.
Xml& svg_open(Xml& x, std::string_view id, std::string_view cls, double w, double h, std::string_view title_id);

// Opens a legend entry: an <li> with a small SVG for the swatch the caller draws.
void legend_open(Xml& x);
// Ends the swatch and the entry with its words.
void legend_close(Xml& x, std::string_view words);

// A hatch pattern; its id carries the chart's prefix, since every inline SVG shares the
// page's id space.
void hatch_pattern(Xml& x, std::string_view id, const char* colour, int angle);

// Grid lines and tick labels of a value axis from lo to hi by step, and its label.
void y_axis(Xml& x, const Scale& y, double lo, double hi, double step, double x0, double x1, std::string_view label);

// A text label: <text x y [text-anchor] font-size>words</text> and a line break.
void label(Xml& x, double px_x, double px_y, const char* anchor, int font_size, std::string_view words);

// "нет данных" in the middle of an empty chart.
void no_data(Xml& x, double cx, double cy);

// The score range of a chart: its values and both typical figures, on nice ticks.
struct Range {
  double lo, hi, step;
};
Range score_range(const RunRecord& r, const std::vector<double>& values);

// The lines of the typical scores of Russian text and of random letters across a chart.
void typical_lines(Xml& x, const RunRecord& r, const Scale& y, double x0, double x1, const std::string& prefix);

// How sure a letter is, by the nats its decipherment loses over the whole sample when
// the letter gives way to its best rival: e^n to 1 are the odds of the letter against
// that rival. Bands 0 and 1 lie under kUnsureBelowNats and are hatched as unsure.
inline constexpr int kBands = 4;
inline constexpr double kBandFrom[kBands] = {0, 1, kUnsureBelowNats, 6};
// The band of a figure of nats lost (0 for one that is not a number).
int confidence_band(double nats_lost);

// A band's look: its fill (a hatch pattern's id for the unsure ones, the pattern written
// by band_patterns) and the colour of text on it. A margin says how likely a letter is
// right only when the rest of the solution is: on a run with no confident solution the
// sure bands are drawn pale grey, not in the shades of sure letters.
struct BandLook {
  std::string fill;
  const char* ink;
  const char* stroke;
  bool dashed;
};
BandLook band_look(int band, std::string_view prefix, bool trusted = true);
// The hatch patterns of the unsure bands, ids prefix-hatch-0 and prefix-hatch-1.
void band_patterns(Xml& x, std::string_view prefix);
// One legend entry a band: its swatch and, in plain words, how likely the letter is right.
void band_legend(Xml& x, std::string_view prefix, bool trusted);

// The caption under a box that scrolls sideways on a narrow screen (the style shows it
// only there).
void scroll_hint(Xml& x);

// The sections and charts, in the page's order.
void ic_chart(Xml& x, const RunRecord& r);
void length_chart(Xml& x, const RunRecord& r);
void course_chart(Xml& x, const RunRecord& r);
void frequency_chart(Xml& x, const RunRecord& r);
void alphabet_grid(Xml& x, const RunRecord& r);
void key_letters(Xml& x, const RunRecord& r);
void key_margin_chart(Xml& x, const RunRecord& r);
void text_preview(Xml& x, const RunRecord& r);

}  // namespace morvane::solver::report
