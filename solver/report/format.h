// Numbers as the report page shows them to its reader (Russian style: a decimal comma, a
// real minus sign, thin spaces between thousands, the noun's form for a count), and the
// scales and ticks of its charts.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::solver::report {

// A value with `decimals` decimals, Russian style; "—" for one that is not finite.
std::string num(double x, int decimals);

// A count, with narrow no-break spaces between the thousands from five digits on.
std::string count(std::uint64_t n);

// The Russian noun form for a count: one, a few (2..4), many.
const char* plural(std::uint64_t n, const char* one, const char* few, const char* many);

// "N букв" in the right form.
std::string letters_phrase(std::uint64_t n);

// Seconds with three significant digits.
std::string seconds_phrase(double s);

// The capital А..Я of a letter index 0..31 (clamped into that range), as UTF-8.
std::string capital(int index);

// A step of 1, 2 or 5 times a power of ten that cuts [lo, hi] into about `parts`.
double nice_step(double lo, double hi, int parts);

// Decimals that show a step of axis ticks exactly.
int step_decimals(double step);

// A linear scale from a value range onto a pixel range.
struct Scale {
  double v0, v1, p0, p1;
  double operator()(double v) const { return p0 + (v - v0) * (p1 - p0) / (v1 - v0); }
};

}  // namespace morvane::solver::report
