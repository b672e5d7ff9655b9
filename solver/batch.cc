// Running several ciphertexts one after another, and the lines, table and CSV rows that
// tell how each went.
#include "solver/batch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/file_id.h"
#include "platform/messages_locale.h"
#include "platform/system.h"
#include "solver/messages.h"
#include "solver/summary.h"

#ifndef MORVANE_VERSION
#define MORVANE_VERSION "unknown"
#endif

namespace morvane::solver {

namespace {

std::string shown_name(const std::string& name) { return name == "-" ? std::string(tr("standard input")) : name; }

std::string verdict_words(bool confident) {
  return confident ? tr("looks like Russian") : tr("no confident solution");
}

// Statuses that every input would meet alike: the run stops at the first.
bool ends_the_run(Status s) { return s == Status::usage || s == Status::bad_model || s == Status::bad_key; }

bool write_stdout(std::string_view bytes) {
  if (write_all(kStandardOutput, bytes)) return true;
  complain(fill(tr("cannot write to standard output: %1"), {error_text(errno)}));
  return false;
}

}  // namespace

std::size_t display_width(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string outcome_line(const SolveOutcome& o) {
  return fill(tr("%1: %2 letters, key length %3, key %4, %5, score %6, %7 s"),
              {shown_name(o.name), std::to_string(o.letters), std::to_string(o.key_len), o.key,
               verdict_words(o.confident), fixed(o.score, 3), fixed(o.seconds, 2)}) +
         "\n";
}

std::string outcome_table(const std::vector<SolveOutcome>& outcomes) {
  // Columns whose figures stand to the right.
  constexpr bool kRight[] = {false, true, true, true, false, true, true, false};
  std::vector<std::vector<std::string>> rows;
  rows.push_back({tr("input"), tr("status"), tr("letters"), tr("key length"), tr("key"), tr("score"), tr("time, s"),
                  tr("verdict")});
  for (const SolveOutcome& o : outcomes) {
    if (o.finished)
      rows.push_back({shown_name(o.name), std::to_string(exit_code(o.status)), std::to_string(o.letters),
                      std::to_string(o.key_len), o.key, fixed(o.score, 3), fixed(o.seconds, 2),
                      verdict_words(o.confident)});
    else
      rows.push_back({shown_name(o.name), std::to_string(exit_code(o.status)), "", "", "", "", fixed(o.seconds, 2),
                      fill(tr("failed: %1"), {o.message})});
  }
  std::vector<std::size_t> width(rows[0].size(), 0);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], display_width(row[c]));
  std::string t;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string pad(width[c] - display_width(row[c]), ' ');
      const bool last = c + 1 == row.size();
      line += kRight[c] ? pad + row[c] : row[c] + (last ? "" : pad);
      if (!last) line += "  ";
    }
    t += line + "\n";
  }
  return t;
}

std::string csv_field(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string q = "\"";
  for (const char c : value) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string csv_header() {
  return "name,status,verdict,letters,key_length,key,alphabet,score,seconds,output,message\r\n";
}

std::string csv_row(const SolveOutcome& o) {
  std::vector<std::string> f{o.name, std::to_string(exit_code(o.status))};
  if (o.finished) {
    f.insert(f.end(), {verdict_text(o.confident), std::to_string(o.letters), std::to_string(o.key_len), o.key,
                       o.alphabet, fixed(o.score, 3), fixed(o.seconds, 2), o.output, ""});
  } else {
    f.insert(f.end(), {"", "", "", "", "", "", fixed(o.seconds, 2), "", o.message});
  }
  std::string line;
  for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + csv_field(f[i]);
  return line + "\r\n";
}

std::string failure_json(const SolveOutcome& o) {
  const nlohmann::ordered_json j{{"version", MORVANE_VERSION},
                                 {"status", exit_code(o.status)},
                                 {"input", {{"name", o.name}}},
                                 {"error", o.message}};
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string old_form_message(const std::vector<std::string>& ciphers) {
  if (ciphers.size() != 2) return {};
  const std::string& second = ciphers[1];
  if (second == "-") {
    if (!is_terminal(kStandardInput)) return {};
    return tr("'-' is standard input, a terminal here: every operand is a ciphertext; the plaintext goes to "
              "standard output without naming it");
  }
  if (file_id(second).exists) return {};
  return fill(tr("%1 does not exist: every operand is a ciphertext; to write the plaintext of %2 to it, "
                 "give -o %3"),
              {in_quotes(second), in_quotes(ciphers[0]), second});
}

std::string clashing_names(const std::string& dir, const std::vector<std::string>& ciphers) {
  for (std::size_t i = 0; i < ciphers.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      const std::string name = output_name(dir, ciphers[i]);
      if (name == output_name(dir, ciphers[j]))
        return fill(tr("%1 and %2 would both be written as %3"),
                    {in_quotes(ciphers[j]), in_quotes(ciphers[i]), in_quotes(name)});
    }
  return {};
}

Status run_solve(const Options& o) {
  if (const std::string m = old_form_message(o.ciphers); !m.empty()) {
    usage_error(m);
    return Status::usage;
  }
  if (o.output_dir) {
    if (const std::string m = clashing_names(*o.output_dir, o.ciphers); !m.empty()) {
      usage_error(m);
      return Status::usage;
    }
    if (!file_id(*o.output_dir).folder) {
      complain(fill(tr("the output folder %1 is no folder that exists; nothing written"), {in_quotes(*o.output_dir)}));
      return Status::io_error;
    }
  }
  const bool several = o.ciphers.size() > 1;
  const bool headers = several && !o.output_dir && !o.json && !o.csv && !o.plain;
  std::vector<SolveOutcome> outcomes;
  Status worst = Status::solved;
  bool printed = false;  // a plaintext went to standard output
  for (const std::string& cipher : o.ciphers) {
    Options one = o;
    one.cipher = cipher;
    if (o.output_dir) one.plain = output_name(*o.output_dir, cipher);
    SolvePlan plan;
    plan.batch = several;
    plan.all_inputs = o.ciphers;
    plan.new_file_only = o.output_dir && !o.force;
    if (headers) plan.header = std::string(printed ? "\n" : "") + "==> " + shown_name(cipher) + " <==\n";
    SolveOutcome& out = outcomes.emplace_back();
    const Status s = solve_one(one, plan, out);
    worst = std::max(worst, s);
    // Standard output that is an input takes no line of any input: the run ends there.
    if (ends_the_run(s) || out.stdout_is_input) return s;
    printed = printed || (headers && out.finished);
    if (o.json && !out.finished && !out.json_written && !write_stdout(failure_json(out))) return Status::io_error;
    // The header goes with the first row, once standard output has been checked against the inputs.
    if (o.csv && !write_stdout((outcomes.size() == 1 ? csv_header() : std::string()) + csv_row(out)))
      return Status::io_error;
    if (several && !o.quiet && out.finished) say(outcome_line(out));
  }
  if (several && !o.quiet) say("\n" + outcome_table(outcomes));
  return worst;
}

}  // namespace morvane::solver
