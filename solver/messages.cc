// Messages on the error stream, in the terminal's character set.
#include "solver/messages.h"

#include <cstring>

#include "platform/atomic_file.h"
#include "platform/charset.h"
#include "platform/messages_locale.h"
#include "platform/system.h"

namespace morvane::solver {

namespace {

const std::string& terminal_charset() {
  static const std::string set = environment_charset();
  return set;
}

bool is_utf8_name(const std::string& set) { return set == "UTF-8" || set == "utf-8" || set == "UTF8" || set == "utf8"; }

}  // namespace

std::string to_terminal(std::string_view utf8) {
  const std::string& set = terminal_charset();
  if (is_utf8_name(set)) return std::string(utf8);
  if (auto converted = convert_charset(utf8, "UTF-8", set.c_str())) return *std::move(converted);
  return std::string(utf8);
}

Encoding terminal_encoding() { return encoding_of_charset(terminal_charset()).value_or(Encoding::utf8); }

void say(std::string_view utf8) { (void)write_all(kStandardError, to_terminal(utf8)); }

void complain(const std::string& message) { say(std::string(kProgram) + ": " + message + "\n"); }

void usage_error(const std::string& message) {
  complain(message);
  say(fill(tr("Try '%1 --help'."), {kProgram}) + "\n");
}

std::string error_text(int error) {
  // strerror speaks the program's locale; its text is taken as UTF-8 or ASCII.
  return std::strerror(error);
}

std::string in_quotes(const std::string& name) { return "'" + name + "'"; }

}  // namespace morvane::solver
