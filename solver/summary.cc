// The summary in words and as JSON.
#include "solver/summary.h"

#include <cmath>
#include <cstdio>

#include "base/frequencies.h"
#include "base/letter_code.h"
#include "platform/cp866.h"
#include "platform/messages_locale.h"

namespace morvane::solver {

namespace {


// The cipher shown, and how it was told: named, or found by trying the family.
std::string cipher_line(const RunRecord& r) {
  if (r.cipher_given) return fill(tr("cipher:     %1 (given)"), {r.cipher});
  std::string tried;
  for (const RunRecord::CipherTried& c : r.ciphers_tried) tried += (tried.empty() ? "" : ", ") + c.name;
  if (r.cipher_found_as != r.cipher)
    return fill(tr("cipher:     %1 (found as %2, the simplest cipher that deciphers alike; tried %3)"),
                {r.cipher, r.cipher_found_as, tried});
  return fill(tr("cipher:     %1 (found; tried %2)"), {r.cipher, tried});
}

std::string alphabet_utf8(const RunRecord& r) { return letters_text(r, r.alphabet); }

// The key as the words it reads as: one, or two where the rotation found it as two joined.
std::vector<std::string> key_words_of(const RunRecord& r) {
  if (r.rotation.split <= 0) return {r.key_word};
  std::size_t at = 0;
  for (int i = 0; i < r.rotation.split && at < r.key_word.size(); ++i) utf8_next(r.key_word, at);
  return {r.key_word.substr(0, at), r.key_word.substr(at)};
}

std::string dictionary_note(const Summary& s) {
  const RunRecord& r = s.record;
  const std::string len = std::to_string(r.key_len);
  if (r.key_given) return tr("given");
  if (r.alphabet_given) return tr("the alphabet was given, so the key cannot be rotated");
  switch (r.rotation.found) {
    case DictionaryFound::found: {
      if (r.rotation.split > 0) {
        const auto words = key_words_of(r);
        return fill(tr("two words joined, %1 and %2, found in the dictionaries %3. and %4."),
                    {words[0], words[1], std::to_string(r.rotation.split),
                     std::to_string(r.key_len - r.rotation.split)});
      }
      std::string note = r.rotation.words_found > 1
                             ? fill(tr("found in the dictionary %1. (%2 rotations' words are there)"),
                                    {len, std::to_string(r.rotation.words_found)})
                             : fill(tr("found in the dictionary %1."), {len});
      return r.key_from_words ? fill(tr("%1; found by trying its words as keys"), {note}) : note;
    }
    case DictionaryFound::not_found:
      return r.rotation.turns == 1 ? fill(tr("not in the dictionary %1."), {len})
                                   : fill(tr("no rotation's word is in the dictionary %1."), {len});
    case DictionaryFound::no_dictionary: return fill(tr("no dictionary of %1-letter words"), {len});
    case DictionaryFound::unreadable: return fill(tr("the dictionary %1 could not be read"), {r.rotation.dictionary});
    case DictionaryFound::not_checked: break;
  }
  return tr("not checked");
}

// The positions of a partial alphabet given, from 1: "1, 2, 5".
std::string known_positions(const RunRecord& r) {
  std::string s;
  for (int q = 0; q < static_cast<int>(r.alphabet_known.size()); ++q)
    if (r.alphabet_known[static_cast<std::size_t>(q)]) s += (s.empty() ? "" : ", ") + std::to_string(q + 1);
  return s;
}

int known_count(const RunRecord& r) {
  int n = 0;
  for (const bool k : r.alphabet_known) n += k;
  return n;
}

std::string range(int lo, int hi) {
  return lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
}

}  // namespace

std::string fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

const char* verdict_text(bool confident) { return confident ? "looks like Russian" : "no confident solution"; }

std::string summary_text(const Summary& s) {
  const RunRecord& r = s.record;
  std::string t;
  const std::string name = r.input_name == "-" ? std::string(tr("standard input")) : r.input_name;
  const std::string encoding = fill(r.encoding_detected ? tr("%1 (detected)") : tr("%1 (given)"), {r.encoding});
  t += (r.letters_used < r.letters
            ? fill(tr("input:      %1, %2 letters, %3 (the first %4 searched)"),
                   {name, std::to_string(r.letters), encoding, std::to_string(r.letters_used)})
            : fill(tr("input:      %1, %2 letters, %3"), {name, std::to_string(r.letters), encoding})) +
       "\n";
  t += cipher_line(r) + "\n";
  const std::string length = std::to_string(r.key_len);
  if (r.key_given) t += fill(tr("key length: %1 (from the key given)"), {length});
  else if (s.min_key_len == s.max_key_len) t += fill(tr("key length: %1 (given)"), {length});
  else t += fill(tr("key length: %1 (the best of %2)"), {length, range(s.min_key_len, s.max_key_len)});
  t += "\n";
  t += fill(tr("key word:   %1 (%2)"), {r.key_word, dictionary_note(s)}) + "\n";
  if (!r.indicator.empty()) t += fill(tr("indicator:  %1"), {r.indicator}) + "\n";
  if (r.plain_keyed) t += fill(tr("plaintext alphabet: %1"), {letters_text(r, r.plain_alphabet)}) + "\n";
  t += (r.alphabet_given          ? fill(tr("alphabet:   %1 (given)"), {alphabet_utf8(r)})
        : r.alphabet_partial       ? fill(tr("alphabet:   %1 (%2 positions given: %3)"),
                                          {alphabet_utf8(r), std::to_string(known_count(r)), known_positions(r)})
        : !r.alphabet_word.empty() ? fill(tr("alphabet:   %1 (built from the word %2)"), {alphabet_utf8(r), r.alphabet_word})
                                   : fill(tr("alphabet:   %1"), {alphabet_utf8(r)})) + "\n";
  for (const RunRecord::CribShown& c : r.cribs) {
    const std::string found = std::to_string(c.found + 1), at = std::to_string(c.at + 1);
    if (c.found >= 0)
      t += fill(c.at >= 0 ? tr("crib:       %1 at letter %2, as given") : tr("crib:       %1 placed at letter %2"),
                {c.word, found});
    else
      t += c.at >= 0 ? fill(tr("crib:       %1 could not be placed at letter %2"), {c.word, at})
                     : fill(tr("crib:       %1 could not be placed in the letters searched"), {c.word});
    t += "\n";
  }
  t += fill(r.russian ? tr("score:      %1 nats a letter (Russian text %2, random letters %3)")
                      : tr("score:      %1 nats a letter (text of the model's language %2, random letters %3)"),
            {fixed(r.score, 3), fixed(r.typical_russian, 3), fixed(r.typical_random, 3)}) +
       "\n";
  if (r.word_breaks) t += fill(tr("word breaks: scored with the word model %1"), {r.word_model}) + "\n";
  if (r.judged_on_words)
    t += fill(tr("with breaks: %1 nats a symbol (the word model's text %2, random letters %3)"),
              {fixed(r.word_score, 3), fixed(r.word_typical_russian, 3), fixed(r.word_typical_random, 3)}) +
         "\n";
  // A verdict on the score with the word breaks names its bar in the word model's nats.
  const std::string bar = r.judged_on_words ? fill(tr("%1 with breaks"), {fixed(r.word_threshold, 3)}) : fixed(s.threshold, 3);
  if (r.confident)
    t += fill(r.russian ? tr("verdict:    looks like Russian (%1 needed at this length)")
                        : tr("verdict:    looks like the model's language (%1 needed at this length)"),
              {bar});
  else if (r.verdict_why == "disagreeing")
    t += fill(tr("verdict:    no confident solution (the score clears %1, but the searches did not settle on it)"), {bar});
  else if (r.verdict_why == "degenerate")
    t += tr("verdict:    no confident solution (the text's letters carry no information)");
  else t += fill(tr("verdict:    no confident solution (%1 needed at this length)"), {bar});
  t += "\n";
  const std::string share = std::to_string(static_cast<int>(std::lround(r.estimated_right * 100)));
  t += (r.restarts > 1 ? fill(tr("estimate:   about %1% of the letters right (%2 of %3 searches at this length ended on it)"),
                              {share, std::to_string(r.agreeing), std::to_string(r.restarts)})
                       : fill(tr("estimate:   about %1% of the letters right"), {share})) +
       "\n";
  if (s.show_top && !r.top.empty()) {
    t += tr("candidates:") + std::string("\n");
    for (std::size_t i = 0; i < r.top.size(); ++i) {
      const ShownCandidate& c = r.top[i];
      char number[24], key_len[16];
      std::snprintf(number, sizeof number, "%3zu", i + 1);
      std::snprintf(key_len, sizeof key_len, "%2d", c.key_len);
      t += fill(!c.confident ? tr("  %1. length %2  score %3  %4  (no confident solution)")
                : r.russian  ? tr("  %1. length %2  score %3  %4  (looks like Russian)")
                             : tr("  %1. length %2  score %3  %4  (looks like the model's language)"),
                {number, key_len, fixed(c.score, 3), c.key_word}) +
           "\n";
      if (!c.preview.empty()) t += "       " + c.preview + "\n";
    }
    if (static_cast<int>(r.top.size()) < s.top_asked)
      t += fill(r.top.size() == 1 ? tr("  (%2 asked for; this is the only decipherment found)")
                                  : tr("  (%2 asked for; these %1 are all the different decipherments found)"),
                {std::to_string(r.top.size()), std::to_string(s.top_asked)}) +
           "\n";
  }
  const std::string seed = std::to_string(r.seed);
  if (s.searched)
    t += (r.seed_given ? fill(tr("seed:       %1"), {seed})
                       : fill(tr("seed:       %1 (drawn; --seed %1 repeats the run)"), {seed})) +
         "\n";
  t += fill(r.threads == 1 ? tr("time:       %1 s, %2 thread") : tr("time:       %1 s, %2 threads"),
            {fixed(r.seconds, 2), std::to_string(r.threads)}) +
       "\n";
  if (r.time_limited)
    t += fill(tr("search:     cut by the time limit of %1 s; the best found by then"), {fixed(r.time_limit, 3)}) + "\n";
  return t;
}

nlohmann::ordered_json summary_json(const Summary& s) {
  using json = nlohmann::ordered_json;
  const RunRecord& r = s.record;
  json ic = json::array();
  for (const ngram::LengthIc& i : r.ic) ic.push_back({{"key_length", i.key_len}, {"columns", i.columns}, {"mean", i.mean}});
  json lengths = json::array();
  for (const ngram::LengthTrial& l : r.lengths)
    lengths.push_back({{"key_length", l.key_len}, {"score", l.score}, {"dictionary_words", l.words}});
  json tried = json::array();
  for (const RunRecord::CipherTried& c : r.ciphers_tried)
    tried.push_back({{"cipher", c.name}, {"score", c.score}, {"confirmed", c.confirmed}, {"seconds", c.seconds}});
  json top = json::array();
  for (const ShownCandidate& c : r.top)
    top.push_back({{"key_length", c.key_len}, {"key", c.key_word}, {"score", c.score},
                   {"alphabet", c.alphabet}, {"verdict", verdict_text(c.confident)}, {"confident", c.confident},
                   {"preview", c.preview}});
  std::vector<int> key;
  for (std::size_t i = 0; i < r.key_word.size();) {
    const long c = utf8_next(r.key_word, i);
    const std::size_t at = c < 0 ? std::u32string::npos : r.alphabet_letters.find(static_cast<char32_t>(c));
    key.push_back(at == std::u32string::npos ? -1 : static_cast<int>(at));
  }
  const int n = static_cast<int>(r.alphabet.size());
  std::vector<int> unsure;
  for (int q = 0; q < n; ++q)
    if (is_unsure(r, q)) unsure.push_back(q);
  // Positions from 0, as "unsure_positions"; every position when the alphabet was given whole.
  std::vector<int> given_positions;
  for (int q = 0; q < n; ++q)
    if (r.alphabet_given || (r.alphabet_partial && r.alphabet_known[static_cast<std::size_t>(q)]))
      given_positions.push_back(q);
  json cribs = json::array();
  for (const RunRecord::CribShown& c : r.cribs)
    cribs.push_back({{"word", c.word},
                     {"at", c.at >= 0 ? json(c.at + 1) : json(nullptr)},
                     {"found_at", c.found >= 0 ? json(c.found + 1) : json(nullptr)}});
  return json{
      {"version", r.version},
      {"status", exit_code(s.status)},
      {"verdict", verdict_text(r.confident)},
      {"confident", r.confident},
      {"estimated_right", r.estimated_right},
      {"verdict_reason", r.verdict_why},
      {"restarts", r.restarts},
      {"agreeing", r.agreeing},
      {"input", {{"name", r.input_name}, {"encoding", r.encoding}, {"encoding_detected", r.encoding_detected}, {"letters", r.letters}, {"letters_used", r.letters_used}}},
      {"output", {{"plain", s.plain.empty() ? json(nullptr) : json(s.plain)},
                  {"encoding", encoding_name(s.output_encoding)}}},
      {"model", {{"file", r.model}, {"typical_russian", r.typical_russian}, {"typical_random", r.typical_random}}},
      {"word_breaks", r.word_breaks},
      {"word_score", r.judged_on_words ? json(r.word_score) : json(nullptr)},
      {"word_threshold", r.judged_on_words ? json(r.word_threshold) : json(nullptr)},
      {"seed", r.seed},
      {"seed_given", r.seed_given},
      {"threads", r.threads},
      {"seconds", r.seconds},
      {"time_limit", r.time_limit > 0 ? json(r.time_limit) : json(nullptr)},
      {"time_limited", r.time_limited},
      {"score", r.score},
      {"threshold", s.threshold},
      {"cipher", r.cipher},
      {"cipher_given", r.cipher_given},
      {"cipher_found_as", r.cipher_found_as},
      {"ciphers_tried", tried},
      {"key_length", r.key_len},
      {"key_length_given", r.key_len_given},
      {"key_lengths_considered", {s.min_key_len, s.max_key_len}},
      {"key", r.key_word},
      {"key_indices", key},
      {"key_given", r.key_given},
      {"key_confidence", r.key_confidence},
      {"alphabet", alphabet_utf8(r)},
      {"alphabet_indices", r.alphabet},
      {"alphabet_given", r.alphabet_given},
      {"alphabet_word", r.alphabet_word},
      {"plain_alphabet", letters_text(r, r.plain_alphabet)},
      {"plain_alphabet_keyed", r.plain_keyed},
      {"tableau", r.tableau},
      {"indicator", r.indicator},
      {"alphabet_given_positions", given_positions},
      {"cribs", cribs},
      {"rotation", r.rotation.shift},
      {"dictionary", {{"check", dictionary_code(r.rotation.found)},
                      {"file", r.rotation.dictionary},
                      {"rotations_found", r.rotation.words_found},
                      {"words", r.rotation.found == DictionaryFound::found ? key_words_of(r) : std::vector<std::string>{}},
                      {"key_from_words", r.key_from_words}}},
      {"confidence", r.confidence},
      {"unsure_positions", unsure},
      {"unsure_below_nats", kUnsureBelowNats},
      // The same bound in the unit of "confidence", nats a letter of the sample searched.
      {"unsure_below", r.letters_used > 0 ? kUnsureBelowNats / static_cast<double>(r.letters_used) : 0.0},
      {"ic", ic},
      {"ic_reference", {{"band", {kIcBandLow, kIcBandHigh}}, {"russian", r.ic_language}, {"random", r.ic_random}}},
      {"lengths", lengths},
      {"course", r.course},
      {"top", top},
      {"plain_counts", r.plain_counts},
      {"cipher_counts", r.cipher_counts},
      {"standard_frequencies", r.standard_frequencies},
  };
}

}  // namespace morvane::solver
