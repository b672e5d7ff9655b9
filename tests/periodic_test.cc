// The periodic family's rules against pairs worked out by hand on the Russian alphabet of
// 32 letters (А = 0 .. Я = 31) and a classic English one, each cipher's deciphering as the
// inverse of its enciphering on every letter and key letter, and Quagmire II as the rule
// that morvane's own cipher follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "base/cipher.h"
#include "base/periodic.h"

namespace morvane::test {
namespace {

constexpr std::string_view kRussian[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К",
                                         "Л", "М", "Н", "О", "П", "Р", "С", "Т", "У", "Ф", "Х",
                                         "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};

// Russian capitals (UTF-8) as letter indices 0..31.
std::vector<int> ru(std::string_view s) {
  std::vector<int> out;
  while (!s.empty()) {
    bool found = false;
    for (int i = 0; i < 32; ++i)
      if (s.substr(0, kRussian[i].size()) == kRussian[i]) {
        out.push_back(i);
        s.remove_prefix(kRussian[i].size());
        found = true;
        break;
      }
    if (!found) ADD_FAILURE() << "not a capital: " << s;
    if (!found) break;
  }
  return out;
}

std::string ru_text(const std::vector<int>& letters) {
  std::string s;
  for (const int x : letters) s += kRussian[x];
  return s;
}

Tableau tableau_for(const CipherRule& rule, const LetterOrder& kp, const LetterOrder& kc, int n) {
  const LetterOrder straight = LetterOrder::straight(n);
  if (rule.one_alphabet) return {kp, kp};
  return {rule.plain_keyed ? kp : straight, rule.cipher_keyed ? kc : straight};
}

TEST(PeriodicFamily, NamesAndRulesAgree) {
  for (const CipherRule& r : kCipherRules) {
    EXPECT_EQ(&cipher_rule(r.kind), &r);
    EXPECT_EQ(cipher_named(r.name), r.kind) << r.name;
  }
  EXPECT_FALSE(cipher_named("playfair"));
  EXPECT_FALSE(cipher_named("Vigenere"));
}

TEST(PeriodicFamily, KeywordAlphabetDropsRepeatsThenFollowsTheAlphabet) {
  const LetterOrder k = keyword_order(ru("ШИФРШИФР"), 32);
  std::vector<int> seq;
  for (int q = 0; q < 32; ++q) seq.push_back(k.at(q));
  EXPECT_EQ(ru_text(seq), "ШИФРАБВГДЕЖЗЙКЛМНОПСТУХЦЧЩЪЫЬЭЮЯ");
  for (int x = 0; x < 32; ++x) EXPECT_EQ(k.at(k.position(x)), x);
  EXPECT_FALSE(LetterOrder::of({0, 1, 1}));
  EXPECT_FALSE(LetterOrder::of({0, 2}));
}

// Every pair below was worked out by hand from the rules written in base/periodic.h.
TEST(PeriodicFamily, PairsWorkedByHand) {
  // Kp (and K of Quagmire III) is the alphabet of ШИФР, Kc that of КЛЮЧ.
  const LetterOrder shifr = keyword_order(ru("ШИФР"), 32);  // ШИФРАБВГДЕЖЗЙКЛМНОП...
  const LetterOrder klyuch = keyword_order(ru("КЛЮЧ"), 32);  // КЛЮЧАБВГДЕЖЗИЙМНОП...
  struct Case {
    CipherKind kind;
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {CipherKind::vigenere, "К", "П", "Щ"},          // 15 + 10 = 25
      {CipherKind::beaufort, "К", "П", "Ы"},          // 10 - 15 = -5 = 27
      {CipherKind::variant, "К", "П", "Е"},           // 15 - 10 = 5
      {CipherKind::porta, "К", "П", "Ф"},             // g = 5: 16 + (15 + 5) mod 16 = 20
      {CipherKind::porta, "К", "Р", "Л"},             // (16 - 16 - 5) mod 16 = 11
      {CipherKind::quagmire1, "В", "Д", "К"},         // pos_Kp(Д) = 8, straight[10]
      {CipherKind::quagmire2, "ВБ", "ДО", "ВН"},      // Kc[4 + 2] = В, Kc[14 + 1] = Н
      {CipherKind::quagmire3, "В", "Д", "Ж"},         // pos_K(Д) = 8, K[10]
      {CipherKind::quagmire3, "Г", "Ш", "Р"},         // pos_K(Ш) = 0, K[3]
      {CipherKind::quagmire4, "Г", "Ш", "Ч"},         // pos_Kp(Ш) = 0, Kc[3]
      {CipherKind::vigenere_autokey, "КЛ", "ДОМ", "ОЩР"},  // 4+10, 14+11, 12+4
      {CipherKind::beaufort_autokey, "КЛ", "ДОМ", "ЖЭШ"},  // 10-4, 11-14, 4-12
  };
  for (const Case& c : cases) {
    const CipherRule& rule = cipher_rule(c.kind);
    const Tableau t = tableau_for(rule, shifr, klyuch, 32);
    const std::vector<int> key = ru(c.key), plain = ru(c.plain), cipher = ru(c.cipher);
    EXPECT_EQ(ru_text(encipher_letters(rule, t, key, plain)), c.cipher) << rule.name << " " << c.plain;
    EXPECT_EQ(ru_text(decipher_letters(rule, t, key, cipher)), c.plain) << rule.name << " " << c.cipher;
  }
  // Gronsfeld: the key is digits, digit d shifting by d.
  const CipherRule& gronsfeld = cipher_rule(CipherKind::gronsfeld);
  const Tableau straight{LetterOrder::straight(32), LetterOrder::straight(32)};
  EXPECT_EQ(ru_text(encipher_letters(gronsfeld, straight, {3, 1, 4}, ru("ДОМ"))), "ЗПР");
}

TEST(PeriodicFamily, EnglishVigenereOfTheTextbooks) {
  auto en = [](std::string_view s) {
    std::vector<int> v;
    for (const char c : s) v.push_back(c - 'A');
    return v;
  };
  const Tableau t{LetterOrder::straight(26), LetterOrder::straight(26)};
  std::string out;
  for (const int x : encipher_letters(cipher_rule(CipherKind::vigenere), t, en("LEMON"), en("ATTACKATDAWN")))
    out += static_cast<char>('A' + x);
  EXPECT_EQ(out, "LXFOPVEFRNHR");
}

// Deciphering undoes enciphering for every cipher, alphabet size and key letter.
TEST(PeriodicFamily, DecipheringUndoesEnciphering) {
  std::mt19937 rng(7);
  for (const int n : {26, 32, 33}) {
    std::vector<int> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)] = i;
    std::shuffle(a.begin(), a.end(), rng);
    std::shuffle(b.begin(), b.end(), rng);
    const LetterOrder kp = *LetterOrder::of(a), kc = *LetterOrder::of(b);
    std::vector<int> text(200);
    for (int& x : text) x = static_cast<int>(rng() % static_cast<unsigned>(n));
    for (const CipherRule& rule : kCipherRules) {
      if (rule.even_alphabet && n % 2 != 0) continue;
      const Tableau t = tableau_for(rule, kp, kc, n);
      for (int p = 0; p < n; ++p)
        for (int k = 0; k < (rule.digit_key ? 10 : n); ++k) {
          const int c = encipher_with(rule, t, p, k);
          ASSERT_TRUE(c >= 0 && c < n) << rule.name;
          ASSERT_EQ(decipher_with(rule, t, c, k), p) << rule.name << " n=" << n << " p=" << p << " k=" << k;
        }
      const std::vector<int> key{5, 0, 9, 3, 7};
      EXPECT_EQ(decipher_letters(rule, t, key, encipher_letters(rule, t, key, text)), text) << rule.name;
    }
  }
}

// Quagmire II is the cipher of morvane: the same letters as base/cipher.h's rule.
TEST(PeriodicFamily, QuagmireTwoIsTheMixedAlphabetRule) {
  std::mt19937 rng(11);
  std::vector<int> order(32);
  for (int i = 0; i < 32; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), rng);
  AlphabetSymbols symbols{};
  for (int q = 0; q < 32; ++q) symbols[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(order[static_cast<std::size_t>(q)]);
  const Alphabet32 mixed(symbols);
  const Tableau t{LetterOrder::straight(32), *LetterOrder::of(order)};
  const CipherRule& q2 = cipher_rule(CipherKind::quagmire2);
  for (int p = 0; p < 32; ++p)
    for (int k = 0; k < 32; ++k) ASSERT_EQ(encipher_with(q2, t, p, k), encipher_letter(mixed, p, k));
}

}  // namespace
}  // namespace morvane::test
