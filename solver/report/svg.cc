// The markup writer and the forms of numbers in attributes.
#include "solver/report/svg.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/cp866.h"
#include "solver/encoding.h"

namespace morvane::solver::report {

namespace {

// A character that XML 1.0 allows in a document (tab and line feed among the controls).
bool xml_char(long c) {
  return c == 0x09 || c == 0x0A || (c >= 0x20 && c < 0xD800) || (c > 0xDFFF && c < 0xFFFE) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

void escape_into(std::string& out, char32_t c) {
  switch (c) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    case U'"': out += "&quot;"; break;
    case U'\'': out += "&#39;"; break;
    default: put_utf8(out, c);
  }
}

void escape_into(std::string& out, std::string_view utf8) {
  for (const char32_t c : page_chars(utf8)) escape_into(out, c);
}

}  // namespace

std::u32string page_chars(std::string_view s, std::size_t limit) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size() && out.size() < limit;) {
    const long c = utf8_next(s, i);
    if (c == 0x0D) continue;
    out += xml_char(c) ? static_cast<char32_t>(c) : U'\uFFFD';
  }
  return out;
}

std::string px(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string raw(double x) {
  if (!std::isfinite(x)) return std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity");
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

std::string raw_list(const std::vector<double>& xs) {
  std::string out;
  for (const double x : xs) {
    if (!out.empty()) out += ' ';
    out += raw(x);
  }
  return out;
}

void Xml::end_tag() {
  if (!in_tag_) return;
  out_ += '>';
  in_tag_ = false;
}

Xml& Xml::open(std::string_view name) {
  end_tag();
  empty_ = false;
  out_ += '<';
  out_ += name;
  open_.emplace_back(name);
  in_tag_ = empty_ = true;
  return *this;
}

Xml& Xml::attr(std::string_view name, std::string_view value) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  escape_into(out_, value);
  out_ += '"';
  return *this;
}

Xml& Xml::text(std::string_view utf8) {
  end_tag();
  empty_ = false;
  escape_into(out_, utf8);
  return *this;
}

Xml& Xml::text(char32_t c) {
  end_tag();
  empty_ = false;
  escape_into(out_, c);
  return *this;
}

Xml& Xml::verbatim(std::string_view s) {
  end_tag();
  empty_ = false;
  out_ += s;
  return *this;
}

Xml& Xml::close() {
  if (open_.empty()) return *this;
  if (in_tag_ && empty_) {
    out_ += " />";
    in_tag_ = false;
  } else {
    end_tag();
    out_ += "</" + open_.back() + ">";
  }
  open_.pop_back();
  empty_ = false;
  return *this;
}

Xml& Xml::nl() {
  end_tag();
  empty_ = false;
  out_ += '\n';
  return *this;
}

}  // namespace morvane::solver::report
