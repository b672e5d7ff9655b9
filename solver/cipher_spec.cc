// Reading a key for a cipher of the family, the tableau, and the Quagmire indicator.
#include "solver/cipher_spec.h"

#include "platform/messages_locale.h"
#include "solver/messages.h"

#include <string>

namespace morvane::solver {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

KeyRead read_key(const CipherRule& rule, std::string_view word, const TextLetters& letters) {
  KeyRead r;
  std::size_t digits = 0;
  for (const char c : word) digits += is_digit(c);
  if (rule.digit_key) {
    if (word.empty() || digits != word.size()) {
      std::string rest;
      for (const char c : word)
        if (!is_digit(c)) rest.push_back(c);
      r.fault = letters.word(rest) ? KeyFault::letters_for_digits : KeyFault::not_letters;
      return r;
    }
    for (const char c : word) r.key.push_back(c - '0');
  } else {
    if (digits == word.size() && !word.empty()) {
      r.fault = KeyFault::digits_for_letters;
      return r;
    }
    const std::optional<std::vector<int>> key = letters.word(word);
    if (!key) {
      r.fault = digits > 0 ? KeyFault::digits_for_letters : KeyFault::not_letters;
      return r;
    }
    r.key = *key;
  }
  r.length = r.key.size();
  if (r.key.size() > static_cast<std::size_t>(kMaxTransformKey)) {
    r.fault = KeyFault::too_long;
    r.key.clear();
  }
  return r;
}

std::string cipher_names() {
  std::string names;
  for (const CipherRule& r : kCipherRules) names += std::string(r.name) + ", ";
  return names + "auto";
}

bool has_indicator(const CipherRule& rule) { return rule.rule == LetterRule::add && (rule.plain_keyed || rule.cipher_keyed); }

Tableau tableau_for(const CipherRule& rule, const std::optional<LetterOrder>& plain,
                    const std::optional<LetterOrder>& cipher, int n) {
  const LetterOrder straight = LetterOrder::straight(n);
  if (rule.one_alphabet) {
    const LetterOrder& k = cipher ? *cipher : plain ? *plain : straight;
    return {k, k};
  }
  return {rule.plain_keyed && plain ? *plain : straight, rule.cipher_keyed && cipher ? *cipher : straight};
}

std::vector<int> indicator_of_key(const CipherRule& rule, const Tableau& t, const std::vector<int>& key) {
  std::vector<int> indicator;
  for (const int k : key) indicator.push_back(encipher_with(rule, t, t.plain.at(0), k));
  return indicator;
}

std::vector<int> key_of_indicator(const CipherRule& rule, const Tableau& t, const std::vector<int>& indicator) {
  // The key letter whose row puts the indicator letter under Kp[0]; under the add rule
  // that is the letter's position in Kc.
  std::vector<int> key;
  for (const int c : indicator)
    for (int k = 0; k < t.size(); ++k)
      if (encipher_with(rule, t, t.plain.at(0), k) == c) {
        key.push_back(k);
        break;
      }
  return key;
}

// Why the key word cannot serve, as a message; empty when it can.
std::string key_fault_text(const CipherRule& rule, const std::string& option, const std::string& word, const KeyRead& r,
                           const TextLetters& letters) {
  const std::string name(rule.name);
  const std::string note = letters.note();
  switch (r.fault) {
    case KeyFault::none: return {};
    case KeyFault::not_letters:
      return rule.digit_key ? fill(tr("the key %1 of %2 is not digits 0-9"), {in_quotes(word), name})
                            : fill(tr("%1 %2 is not letters (%3)"), {option, in_quotes(word), note});
    case KeyFault::digits_for_letters:
      return fill(tr("%1 %2 holds digits, but the key of %3 is letters (%4); only gronsfeld takes digits"),
                  {option, in_quotes(word), name, note});
    case KeyFault::letters_for_digits:
      return fill(tr("the key %1 of gronsfeld holds letters, but a gronsfeld key is digits 0-9"), {in_quotes(word)});
    case KeyFault::too_long:
      return fill(tr("the key word has %1 letters; keys go up to %2"),
                  {std::to_string(r.length), std::to_string(kMaxTransformKey)});
  }
  return {};
}

}  // namespace morvane::solver
