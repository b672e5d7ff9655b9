#include "solver/report.h"

#include <ostream>
#include <sstream>

namespace morvane::solver {

bool is_unsure(const ReportInput& in, int position) {
  return in.confidence[static_cast<std::size_t>(position)] * static_cast<double>(in.letters_used) <
         kUnsureBelowNats;
}

void write_report(std::ostream& out, const ReportInput& in) {
  out << "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"/><title>morvane-solve</title></head>"
         "<body><p>" << in.key_len << "</p></body></html>\n";
}

std::string report_html(const ReportInput& in) {
  std::ostringstream s;
  write_report(s, in);
  return s.str();
}

}  // namespace morvane::solver
