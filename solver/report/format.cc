// The reader's numbers and the charts' ticks.
#include "solver/report/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/letters.h"
#include "solver/encoding.h"

namespace morvane::solver::report {

std::string num(double x, int decimals) {
  if (!std::isfinite(x)) return "—";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  std::string out;
  for (const char* p = buf; *p; ++p) {
    if (*p == '-') {
      out += "−";
    } else if (*p == '.') {
      out += ',';
    } else {
      out += *p;
    }
  }
  // -0.000 reads as 0.
  if (out.rfind("−", 0) == 0 && out.find_first_not_of("0,", 3) == std::string::npos) out.erase(0, 3);
  return out;
}

std::string count(std::uint64_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 5) return digits;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202F";
    out += digits[i];
  }
  return out;
}

const char* plural(std::uint64_t n, const char* one, const char* few, const char* many) {
  const std::uint64_t tens = n % 100, units = n % 10;
  if (tens >= 11 && tens <= 14) return many;
  if (units == 1) return one;
  if (units >= 2 && units <= 4) return few;
  return many;
}

std::string letters_phrase(std::uint64_t n) { return count(n) + " " + plural(n, "буква", "буквы", "букв"); }

std::string seconds_phrase(double s) {
  if (!std::isfinite(s) || s < 0) return "—";
  const int decimals = s >= 100 ? 0 : s >= 10 ? 1 : s >= 1 ? 2 : 3;
  return num(s, decimals) + " с";
}

std::string capital(int index) {
  std::string s;
  put_letter(s, std::clamp(index, 0, kLetters - 1), true, Encoding::utf8);
  return s;
}

double nice_step(double lo, double hi, int parts) {
  const double span = hi > lo ? hi - lo : 1;
  const double raw_step = span / parts;
  const double power = std::pow(10.0, std::floor(std::log10(raw_step)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw_step) return m * power;
  return 10 * power;
}

int step_decimals(double step) {
  int d = 0;
  while (d < 6 && std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-9) ++d;
  return d;
}

}  // namespace morvane::solver::report
