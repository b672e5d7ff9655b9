// The HTML report of a solver run: one self-contained page (inline CSS and SVG, no
// scripts, nothing fetched) that shows the run's record as charts, in Russian; the
// --json summary prints the same record (solver/summary.h).
#pragma once

#include <iosfwd>
#include <string>

#include "solver/run_record.h"

namespace morvane::solver {

// Writes the page to `out`.
void write_report(std::ostream& out, const RunRecord& r);

// The page as a string.
std::string report_html(const RunRecord& r);

}  // namespace morvane::solver
