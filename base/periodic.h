// The periodic family of ciphers, each written once: its rule as data (which alphabets are
// keyed, how the key stream runs, the letter rule) and one function that enciphers or
// deciphers a letter. Letters are indices 0..n-1 in the straight alphabet of the text's
// language (n up to kMaxAlphabet); k is the straight index of the current key letter, so
// that key letter А (or A) shifts by 0.
//
//   vigenere   C = P + k           beaufort  C = k - P          variant  C = P - k   (mod n)
//   gronsfeld  a Vigenère whose key letters are the digits 0..9 (digit d shifts by d)
//   porta      n even, h = n/2, g = k div 2: P < h gives h + (P + g) mod h, else (P - h - g) mod h
//   quagmire1  C = straight[(pos_Kp(P) + k) mod n]   (the plaintext alphabet keyed)
//   quagmire2  C = Kc[(P + k) mod n]                 (the ciphertext alphabet keyed)
//   quagmire3  C = K[(pos_K(P) + k) mod n]           (one keyed alphabet on both sides)
//   quagmire4  C = Kc[(pos_Kp(P) + k) mod n]         (two different keyed alphabets)
//   vigenere-autokey, beaufort-autokey: the key stream is the primer (the key), then the
//   plaintext itself; each letter then as Vigenère or Beaufort.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// The most letters an alphabet of the family may have.
inline constexpr int kMaxAlphabet = 40;

enum class CipherKind {
  vigenere,
  beaufort,
  variant,
  gronsfeld,
  porta,
  quagmire1,
  quagmire2,
  quagmire3,
  quagmire4,
  vigenere_autokey,
  beaufort_autokey,
};

// How a cipher's letter rule combines a plain letter with the key letter.
enum class LetterRule {
  add,       // C = Kc[(pos_Kp(P) + k) mod n]: Vigenère, Gronsfeld and the Quagmires
  subtract_from_key,  // C = k - P: Beaufort
  subtract_key,       // C = P - k: the variant Beaufort
  porta,     // the Porta's paired halves
};

// A cipher of the family, as data.
struct CipherRule {
  CipherKind kind;
  std::string_view name;      // as the command line names it
  LetterRule rule;
  bool plain_keyed;           // the plaintext alphabet is a keyed one (Kp)
  bool cipher_keyed;          // the ciphertext alphabet is a keyed one (Kc)
  bool one_alphabet;          // both sides use the same keyed alphabet (K)
  bool autokey;               // the key stream goes on with the plaintext
  bool digit_key;             // the key letters are the digits 0..9
  bool even_alphabet;         // only for an alphabet of an even number of letters
};

inline constexpr std::array<CipherRule, 11> kCipherRules{{
    {CipherKind::vigenere, "vigenere", LetterRule::add, false, false, false, false, false, false},
    {CipherKind::beaufort, "beaufort", LetterRule::subtract_from_key, false, false, false, false, false, false},
    {CipherKind::variant, "variant", LetterRule::subtract_key, false, false, false, false, false, false},
    {CipherKind::gronsfeld, "gronsfeld", LetterRule::add, false, false, false, false, true, false},
    {CipherKind::porta, "porta", LetterRule::porta, false, false, false, false, false, true},
    {CipherKind::quagmire1, "quagmire1", LetterRule::add, true, false, false, false, false, false},
    {CipherKind::quagmire2, "quagmire2", LetterRule::add, false, true, false, false, false, false},
    {CipherKind::quagmire3, "quagmire3", LetterRule::add, true, true, true, false, false, false},
    {CipherKind::quagmire4, "quagmire4", LetterRule::add, true, true, false, false, false, false},
    {CipherKind::vigenere_autokey, "vigenere-autokey", LetterRule::add, false, false, false, true, false, false},
    {CipherKind::beaufort_autokey, "beaufort-autokey", LetterRule::subtract_from_key, false, false, false, true, false,
     false},
}};

// The rule of a cipher.
constexpr const CipherRule& cipher_rule(CipherKind kind) { return kCipherRules[static_cast<std::size_t>(kind)]; }

// The cipher of that name, or nothing.
constexpr std::optional<CipherKind> cipher_named(std::string_view name) {
  for (const CipherRule& r : kCipherRules)
    if (r.name == name) return r.kind;
  return std::nullopt;
}

// An alphabet of n letters written as a sequence (position -> straight index), with its
// inverse. The straight alphabet is 0, 1, ..., n-1.
class LetterOrder {
 public:
  using Letters = std::array<std::uint8_t, kMaxAlphabet>;
  // The straight alphabet of n letters.
  static constexpr LetterOrder straight(int n) {
    LetterOrder o;
    o.n_ = n;
    for (int q = 0; q < n; ++q) o.at_[static_cast<std::size_t>(q)] = o.pos_[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(q);
    return o;
  }
  // The order of these n letters; nothing unless they are 0..n-1 each once.
  static constexpr std::optional<LetterOrder> of(const std::vector<int>& letters) {
    LetterOrder o;
    o.n_ = static_cast<int>(letters.size());
    if (o.n_ < 2 || o.n_ > kMaxAlphabet) return std::nullopt;
    std::array<bool, kMaxAlphabet> seen{};
    for (int q = 0; q < o.n_; ++q) {
      const int x = letters[static_cast<std::size_t>(q)];
      if (x < 0 || x >= o.n_ || seen[static_cast<std::size_t>(x)]) return std::nullopt;
      seen[static_cast<std::size_t>(x)] = true;
      o.at_[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(x);
      o.pos_[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(q);
    }
    return o;
  }
  constexpr int size() const { return n_; }
  // The letter at position q.
  constexpr int at(int q) const { return at_[static_cast<std::size_t>(q)]; }
  // The position of letter x.
  constexpr int position(int x) const { return pos_[static_cast<std::size_t>(x)]; }

 private:
  int n_ = 0;
  Letters at_{}, pos_{};
};

// The keyword alphabet of n letters: the word's letters in order, repeats dropped, then
// the rest of the alphabet in order. Letters outside 0..n-1 are skipped.
inline LetterOrder keyword_order(const std::vector<int>& word, int n) {
  std::vector<int> letters;
  std::array<bool, kMaxAlphabet> used{};
  for (const int x : word)
    if (x >= 0 && x < n && !used[static_cast<std::size_t>(x)]) {
      used[static_cast<std::size_t>(x)] = true;
      letters.push_back(x);
    }
  for (int x = 0; x < n; ++x)
    if (!used[static_cast<std::size_t>(x)]) letters.push_back(x);
  return *LetterOrder::of(letters);
}

// What a cipher's letter rule needs besides the key letter: the two alphabets (both
// straight where the cipher keys neither; the same one for Quagmire III).
struct Tableau {
  LetterOrder plain;   // Kp
  LetterOrder cipher;  // Kc
  constexpr int size() const { return plain.size(); }
};

// The cipher letter of plain letter p under key letter k.
constexpr int encipher_with(const CipherRule& rule, const Tableau& t, int p, int k) {
  const int n = t.size();
  switch (rule.rule) {
    case LetterRule::add: return t.cipher.at((t.plain.position(p) + k) % n);
    case LetterRule::subtract_from_key: return ((k - p) % n + n) % n;
    case LetterRule::subtract_key: return ((p - k) % n + n) % n;
    case LetterRule::porta: {
      const int h = n / 2, g = k / 2;
      return p < h ? h + (p + g) % h : ((p - h - g) % h + h) % h;
    }
  }
  return p;
}

// The plain letter of cipher letter c under key letter k.
constexpr int decipher_with(const CipherRule& rule, const Tableau& t, int c, int k) {
  const int n = t.size();
  switch (rule.rule) {
    case LetterRule::add: return t.plain.at(((t.cipher.position(c) - k) % n + n) % n);
    case LetterRule::subtract_from_key: return ((k - c) % n + n) % n;
    case LetterRule::subtract_key: return (c + k) % n;
    case LetterRule::porta: return encipher_with(rule, t, c, k);  // its own inverse
  }
  return c;
}

// Enciphers a sequence of letters with the key (a primer for the autokey forms).
inline std::vector<int> encipher_letters(const CipherRule& rule, const Tableau& t, const std::vector<int>& key,
                                         const std::vector<int>& plain) {
  std::vector<int> out;
  out.reserve(plain.size());
  for (std::size_t j = 0; j < plain.size(); ++j) {
    const int k = rule.autokey ? (j < key.size() ? key[j] : plain[j - key.size()]) : key[j % key.size()];
    out.push_back(encipher_with(rule, t, plain[j], k));
  }
  return out;
}

// Deciphers a sequence of letters with the key (a primer for the autokey forms).
inline std::vector<int> decipher_letters(const CipherRule& rule, const Tableau& t, const std::vector<int>& key,
                                         const std::vector<int>& cipher) {
  std::vector<int> out;
  out.reserve(cipher.size());
  for (std::size_t j = 0; j < cipher.size(); ++j) {
    const int k = rule.autokey ? (j < key.size() ? key[j] : out[j - key.size()]) : key[j % key.size()];
    out.push_back(decipher_with(rule, t, cipher[j], k));
  }
  return out;
}

}  // namespace morvane
