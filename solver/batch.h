// Several ciphertexts in one run: the line each gets as it finishes, the closing table of
// them all, and their rows as CSV (RFC 4180), all composed in UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "solver/run.h"

namespace morvane::solver {

// The columns a UTF-8 text takes on a terminal: one for each character.
std::size_t display_width(std::string_view utf8);

// The one line of an input that was solved: name, letters, key length, key, verdict,
// score and time.
std::string outcome_line(const SolveOutcome& o);

// The closing table of every input, in aligned columns, with a heading row.
std::string outcome_table(const std::vector<SolveOutcome>& outcomes);

// The CSV heading row, and an input's row; each ends with CR LF.
std::string csv_header();
std::string csv_row(const SolveOutcome& o);

// One CSV field: quoted (quotes doubled) when it holds a comma, a quote, CR or LF.
std::string csv_field(std::string_view value);

// The JSON line of an input that failed: its name, status and message.
std::string failure_json(const SolveOutcome& o);

// The operands that the older form `CIPHER PLAIN` gave: a message pointing at -o when
// the second is no ciphertext (it does not exist), or empty.
std::string old_form_message(const std::vector<std::string>& ciphers);

// Two inputs whose plaintexts would take one name in the output folder, as a message, or empty.
std::string clashing_names(const std::string& dir, const std::vector<std::string>& ciphers);

}  // namespace morvane::solver
