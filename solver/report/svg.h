// The report page's markup writer: elements, attributes and text written as HTML that is
// also well-formed XML. Escaping, the decoding of input text and the forms numbers take
// in attributes are all here, in one place.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::solver::report {

// A coordinate: two decimals at most, trailing zeros dropped, so that the page stays small.
struct Px {
  double v;
};

// A value exactly, in the shortest form that reads back to it: for data-* attributes.
struct Raw {
  double v;
};

// The characters of a UTF-8 text as the page may hold them: a malformed sequence or a
// character XML does not allow becomes U+FFFD, CR is dropped. Stops after `limit`.
std::u32string page_chars(std::string_view utf8, std::size_t limit = std::string_view::npos);

// The text of a coordinate, and of a value exactly.
std::string px(double v);
std::string raw(double v);

// Values exactly, separated by blanks.
std::string raw_list(const std::vector<double>& xs);

// Writes elements into a string. An element opened is ended by close(): "<a ... />"
// when nothing was written into it, "</a>" after its content.
class Xml {
 public:
  explicit Xml(std::string& out) : out_(out) {}

  // Opens an element: "<name".
  Xml& open(std::string_view name);
  // An attribute of the element just opened; text values are escaped.
  Xml& attr(std::string_view name, std::string_view value);
  Xml& attr(std::string_view name, const char* value) { return attr(name, std::string_view(value)); }
  Xml& attr(std::string_view name, const std::string& value) { return attr(name, std::string_view(value)); }
  Xml& attr(std::string_view name, Px v) { return attr(name, px(v.v)); }
  Xml& attr(std::string_view name, Raw v) { return attr(name, raw(v.v)); }
  Xml& attr(std::string_view name, bool v) { return attr(name, v ? "true" : "false"); }
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Xml& attr(std::string_view name, T v) {
    return attr(name, std::to_string(v));
  }
  // Text of the open element: markup characters as entities, bad characters as U+FFFD.
  Xml& text(std::string_view utf8);
  Xml& text(char32_t c);
  // Written as it is: the page's own style and doctype, or markup another Xml wrote.
  Xml& verbatim(std::string_view s);
  // Ends the innermost open element.
  Xml& close();
  // A line break (after the open tag, when one is pending).
  Xml& nl();

  // <name>text</name>.
  Xml& leaf(std::string_view name, std::string_view content) { return open(name).text(content).close(); }

 private:
  void end_tag();

  std::string& out_;
  std::vector<std::string> open_;  // names of the open elements, innermost last
  bool in_tag_ = false;            // the innermost element's start tag lacks its ">"
  bool empty_ = false;             // nothing written into the innermost element yet
};

}  // namespace morvane::solver::report
