// morvane-solve --encipher and --decipher: every cipher of the family on a small text
// worked out by hand, round trips that keep the layout byte for byte in several encodings,
// agreement with breaking, the Quagmire indicator, and every bad input refused with its
// own status and nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "base/key_word.h"
#include "base/letter_code.h"
#include "platform/cp866.h"
#include "solver/cipher_spec.h"
#include "solver/decipher_stream.h"
#include "solver/options.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

using morvane::solver::indicator_of_key;
using morvane::solver::key_of_indicator;
using morvane::solver::DecipherStream;
using morvane::solver::Direction;
using morvane::solver::Action;
using morvane::solver::Encoding;
using morvane::solver::ParsedCommandLine;
using morvane::solver::tableau_for;

// Runs morvane-solve with exactly these arguments (no model: no search is made).
RunResult transform(const std::vector<std::string>& args, std::string_view input = {}) {
  return run_program(binary(), args, input);
}

std::vector<int> letters(const char* utf8_word) { return *parse_key_word(utf8_word); }

// Every text below uses the alphabets of the key words ШИФР (ciphertext, or Quagmire
// III's one) and КЛЮЧ (plaintext):
//   Kc = ШИФРАБВГДЕЖЗЙКЛМНОПСТУХЦЧЩЪЫЬЭЮЯ   Kp = КЛЮЧАБВГДЕЖЗИЙМНОПРСТУФХЦШЩЪЫЬЭЯ
struct HandCase {
  const char* cipher;
  std::vector<std::string> key;  // the key options
  bool cipher_alphabet;
  bool plain_alphabet;
  const char* plain;   // UTF-8
  const char* cipher_text;
};
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.cipher; }

// Worked out letter by letter from each cipher's rule; key БВГ shifts by 1, 2, 3.
// Шифр: Ш=24 и=8 ф=20 р=16, да: д=4 а=0, нет: н=13 е=5 т=18.
const std::vector<HandCase> kHandCases = {
    // C = P + k: Ш+1=Щ, и+2=к, ф+3=ч, р+1=с ...
    {"vigenere", {"--key", "БВГ"}, false, false, "Шифр: да, нет!", "Щкчс: жг, озх!"},
    // C = k - P: 1-24=9 Й, 2-8=26 ъ, 3-20=15 п ...
    {"beaufort", {"--key", "БВГ"}, false, false, "Шифр: да, нет!", "Йъпс: юг, фэс!"},
    // C = P - k: 24-1=23 Ч, 8-2=6 ж ...
    {"variant", {"--key", "БВГ"}, false, false, "Шифр: да, нет!", "Чжсп: вэ, мгп!"},
    // digits 3, 0, 9: Ш+3=Ы, и+0=и, ф+9=э ...
    {"gronsfeld", {"--key", "309"}, false, false, "Шифр: да, нет!", "Ыиэу: дй, реы!"},
    // g = k div 2 = 0, 1, 1: Ш (24 >= 16) gives (24-16-0) mod 16 = 8 И; и (8 < 16) gives
    // 16 + (8+1) mod 16 = 25 щ ...
    {"porta", {"--key", "БВГ"}, false, false, "Шифр: да, нет!", "Ищга: хс, эцб!"},
    // Ш stands at 25 in Kp: straight[26] = Ъ ...
    {"quagmire1", {"--key", "БВГ"}, false, true, "Шифр: да, нет!", "Ъощу: кз, рлч!"},
    // Kc[24+1] = Щ, Kc[8+2] = ж ...
    {"quagmire2", {"--key", "БВГ"}, true, false, "Шифр: да, нет!", "Щжцо: вр, лгу!"},
    // Ш stands at 0 in K: K[1] = И ...
    {"quagmire3", {"--key", "БВГ"}, true, false, "Шифр: да, нет!", "Ирба: жг, озц!"},
    // Ш at 25 in Kp: Kc[26] = Ъ ...
    {"quagmire4", {"--key", "БВГ"}, true, true, "Шифр: да, нет!", "Ълщс: жг, нзц!"},
    // the primer БВГ, then the plaintext Ш, и, ф, ...: р+Ш = 16+24 = 8 и, д+и = 12 м ...
    {"vigenere-autokey", {"--key", "БВГ"}, false, false, "Шифр: да, нет!", "Щкчи: мф, эйт!"},
    {"beaufort-autokey", {"--key", "БВГ"}, false, false, "Шифр: да, нет!", "Йъпи: дф, гяо!"},
    // The autokey's key stream runs on across blanks and lines: А+Б, б+А, в+Б, г+В, ...
    {"vigenere-autokey", {"--key", "Б"}, false, false, "Аб вг\nде", "Бб ге\nзй"},
    // The indicator names the same key: Kc[1] Kc[2] Kc[3] = И Ф Р.
    {"quagmire2", {"--indicator", "ИФР"}, true, false, "Шифр: да, нет!", "Щжцо: вр, лгу!"},
    // Quagmire I's indicator is the straight letters of its key.
    {"quagmire1", {"--indicator", "бвг"}, false, true, "Шифр: да, нет!", "Ъощу: кз, рлч!"},
};

class HandTest : public ::testing::TestWithParam<HandCase> {
 protected:
  std::vector<std::string> args(const HandCase& c, const char* mode) {
    std::vector<std::string> a{mode, "--cipher", c.cipher};
    a.insert(a.end(), c.key.begin(), c.key.end());
    if (c.cipher_alphabet) a.insert(a.end(), {"--alphabet-word", "шифр"});
    if (c.plain_alphabet) a.insert(a.end(), {"--plain-alphabet-word", "КЛЮЧ"});
    return a;
  }
  ScratchDir dir;
};

TEST_P(HandTest, EnciphersAndDeciphersAsWorkedOut) {
  const HandCase& c = GetParam();
  const RunResult e = transform(args(c, "--encipher"), c.plain);
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.err, "");
  EXPECT_EQ(e.out, c.cipher_text);
  const RunResult d = transform(args(c, "--decipher"), c.cipher_text);
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out, c.plain);
}

INSTANTIATE_TEST_SUITE_P(Table, HandTest, ::testing::ValuesIn(kHandCases),
                         [](const auto& case_info) {
                           std::string name = case_info.param.cipher;
                           for (char& ch : name) if (ch == '-') ch = '_';
                           return name + "_" + std::to_string(case_info.index);
                         });

// The alphabet as a file (morvane's 32 bytes) or as the 32 letters typed, beside its word.
TEST(TransformAlphabet, FileStringAndWordAgree) {
  ScratchDir dir;
  const std::string kc_utf8 = "ШИФРАБВГДЕЖЗЙКЛМНОПСТУХЦЧЩЪЫЬЭЮЯ";
  write_file("kc.txt", cp(kc_utf8));
  const std::string text = "Шифр: да, нет!";
  for (const std::vector<std::string>& alphabet : std::vector<std::vector<std::string>>{
           {"--alphabet", "kc.txt"}, {"--alphabet", kc_utf8}, {"--alphabet-word", "ШИФР"}}) {
    std::vector<std::string> a{"--encipher", "--key", "БВГ"};  // quagmire2 by default
    a.insert(a.end(), alphabet.begin(), alphabet.end());
    const RunResult r = transform(a, text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Щжцо: вр, лгу!") << alphabet[1];
  }
}

// Text with both cases, Ё and ё, CR LF and bare LF, a tab, digits, Latin letters and
// punctuation.
const std::string kLayoutText =
    "Съешь же ещё этих мягких французских булок, да выпей чаю!\r\n"
    "ЁЛКА и ёлка; Latin text 123 -- \"кавычки\" (скобки)\n"
    "\tТаб, № 5, и ещё ЯЗЫК.\r\n\r\n"
    "конец";

std::string fold_yo_utf8(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "Ё") == 0) out += "Е", ++i;
    else if (s.compare(i, 2, "ё") == 0) out += "е", ++i;
    else out += s[i];
  }
  return out;
}

// The letters of a UTF-8 text replaced by '*' (capitals) and '.' (small letters): what
// enciphering must keep.
std::string layout_of(const std::string& utf8) {
  std::string s;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const LetterCase l = unicode_letter(utf8_next(utf8, i));
    if (l.index >= 0) s += l.upper ? '*' : '.';
    else s.append(utf8, start, i - start);
  }
  return s;
}

struct RoundCase {
  const char* cipher;
  std::vector<std::string> key_and_alphabets;
  const char* encoding;  // the file's encoding: utf8, cp866, cp1251
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.cipher << " " << c.encoding; }

class RoundTripTest : public ::testing::TestWithParam<RoundCase> {
 protected:
  ScratchDir dir;
};

// The text in an encoding: cp866 through the code page's table, cp1251 written by the
// program itself from UTF-8 (it is deciphered back from there too).
TEST_P(RoundTripTest, KeepsTheLayoutByteForByte) {
  const RoundCase& c = GetParam();
  const std::string enc = c.encoding;
  std::string plain = enc == "cp866" ? utf8_to_cp866(kLayoutText) : kLayoutText;
  write_file("plain.txt", plain);
  std::vector<std::string> e{"--encipher", "--cipher", c.cipher};
  e.insert(e.end(), c.key_and_alphabets.begin(), c.key_and_alphabets.end());
  std::vector<std::string> d = e;
  d[0] = "--decipher";
  if (enc == "cp1251") {
    e.insert(e.end(), {"--output-encoding", "cp1251"});
    d.insert(d.end(), {"--encoding", "cp1251", "--output-encoding", "utf8"});
  }
  e.insert(e.end(), {"plain.txt", "-o", "cipher.txt"});
  d.insert(d.end(), {"cipher.txt", "-o", "back.txt"});
  const RunResult re = transform(e);
  ASSERT_EQ(re.status, 0) << re.err;
  const RunResult rd = transform(d);
  ASSERT_EQ(rd.status, 0) << rd.err;
  EXPECT_EQ(re.out + rd.out + re.err + rd.err, "");

  const std::string cipher = read_file("cipher.txt");
  const std::string cipher_utf8 = enc == "utf8" ? cipher : enc == "cp866" ? cp866_to_utf8(cipher) : "";
  if (!cipher_utf8.empty()) {  // Windows-1251's text is checked by its way back alone
    EXPECT_EQ(layout_of(cipher_utf8), layout_of(kLayoutText));
    EXPECT_NE(cipher_utf8, fold_yo_utf8(kLayoutText));
  }
  const std::string want = enc == "cp866" ? utf8_to_cp866(fold_yo_utf8(kLayoutText)) : fold_yo_utf8(kLayoutText);
  EXPECT_EQ(read_file("back.txt"), want);
}

const std::vector<std::string> kBoth = {"--alphabet-word", "ШИФР", "--plain-alphabet-word", "КЛЮЧ"};

std::vector<RoundCase> round_cases() {
  std::vector<RoundCase> cases;
  for (const char* enc : {"utf8", "cp866", "cp1251"}) {
    cases.push_back({"vigenere", {"--key", "ГОРИЗОНТ"}, enc});
    cases.push_back({"porta", {"--key", "ключ"}, enc});
    cases.push_back({"gronsfeld", {"--key", "31415"}, enc});
    cases.push_back({"beaufort-autokey", {"--key", "ЗАМОК"}, enc});
    cases.push_back({"quagmire3", {"--key", "ОКНО", "--alphabet-word", "ШИФР"}, enc});
    std::vector<std::string> q4{"--key", "ОКНО"};
    q4.insert(q4.end(), kBoth.begin(), kBoth.end());
    cases.push_back({"quagmire4", q4, enc});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTripTest, ::testing::ValuesIn(round_cases()),
                         [](const auto& case_info) {
                           std::string name = std::string(case_info.param.cipher) + "_" + case_info.param.encoding;
                           for (char& ch : name) if (ch == '-') ch = '_';
                           return name;
                         });

// --encipher --cipher quagmire2 makes what today's rule makes, and breaking that gives the
// plaintext back.
TEST(TransformAgreement, Quagmire2CiphertextBreaks) {
  if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  ScratchDir dir;
  std::mt19937 gen(21);
  const std::string plain = prose_slice(4000, 500);
  const std::string alphabet = mixed_alphabet(gen);
  const std::string word = cp("ПОЛЕ");
  write_file("plain.txt", plain);
  write_file("alph.txt", alphabet);
  const RunResult e = transform({"--encipher", "--cipher", "quagmire2", "--key", word, "--alphabet", "alph.txt",
                                 "plain.txt", "-o", "cipher.txt"});
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(read_file("cipher.txt"), encipher_layout(plain, word, alphabet));
  const RunResult b = solve({"--seed", "3", "--key-length", "4", "-q", "cipher.txt", "-o", "broken.txt"});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_GE(share_right(read_file("broken.txt"), plain), 0.95);
}

// The indicator and the key, each turned into the other, on each Quagmire.
TEST(TransformIndicator, KeyAndIndicatorByHand) {
  const LetterOrder kc = keyword_order(letters("ШИФР"), 32);  // ШИФРАБВГДЕ...
  const LetterOrder kp = keyword_order(letters("КЛЮЧ"), 32);  // КЛЮЧАБВГДЕ...
  struct Case {
    CipherKind kind;
    const char* key;
    const char* indicator;
  };
  // Quagmire I: plain К (Kp's first) under key letter k becomes straight[k]. Quagmire II:
  // plain А under k becomes Kc[k]. III and IV: Kp's first letter under k becomes Kc[k].
  const Case cases[] = {
      {CipherKind::quagmire1, "АБВЯ", "АБВЯ"},
      {CipherKind::quagmire2, "АБВЯ", "ШИФЯ"},
      {CipherKind::quagmire2, "ДЕ", "АБ"},
      {CipherKind::quagmire3, "АБВГ", "ШИФР"},
      {CipherKind::quagmire4, "АБВГД", "ШИФРА"},
  };
  for (const Case& c : cases) {
    const CipherRule& rule = cipher_rule(c.kind);
    const Tableau t = tableau_for(rule, kp, kc, 32);
    EXPECT_EQ(indicator_of_key(rule, t, letters(c.key)), letters(c.indicator)) << rule.name << " " << c.key;
    EXPECT_EQ(key_of_indicator(rule, t, letters(c.indicator)), letters(c.key)) << rule.name << " " << c.indicator;
    // The indicator is what the key makes of Kp's first letter, column by column.
    const std::vector<int> key = letters(c.key);
    const std::vector<int> column(key.size(), t.plain.at(0));
    EXPECT_EQ(encipher_letters(rule, t, key, column), letters(c.indicator)) << rule.name;
  }
}

ParsedCommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "morvane-solve");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return morvane::solver::parse_command_line(static_cast<int>(args.size()), argv.data());
}

// --cipher is recorded for a break as well: each name as its cipher, auto as none; the
// transform modes read standard input when no INPUT is named.
TEST(TransformOptions, CipherNamesAreRecorded) {
  for (const CipherRule& rule : kCipherRules) {
    const ParsedCommandLine p = parse({"--cipher", std::string(rule.name), "c.txt"});
    ASSERT_EQ(p.action, Action::run) << p.error;
    EXPECT_EQ(p.options.cipher_kind, rule.kind) << rule.name;
    EXPECT_TRUE(p.options.cipher_given);
  }
  const ParsedCommandLine automatic = parse({"--cipher", "auto", "c.txt"});
  ASSERT_EQ(automatic.action, Action::run) << automatic.error;
  EXPECT_FALSE(automatic.options.cipher_kind.has_value());
  const ParsedCommandLine none = parse({"c.txt"});
  EXPECT_FALSE(none.options.cipher_kind.has_value());
  EXPECT_FALSE(none.options.cipher_given);
  const ParsedCommandLine stdin_text = parse({"--decipher", "--cipher", "vigenere", "--key", "А"});
  ASSERT_EQ(stdin_text.action, Action::run) << stdin_text.error;
  EXPECT_EQ(stdin_text.options.cipher, "-");
  EXPECT_TRUE(stdin_text.options.decipher);
}

std::string repeated(const char* s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The stream in blocks as small as one byte (a UTF-8 letter split across two) gives what
// it gives on the whole text, for every cipher both ways: the key stream, an autokey's
// too, runs on from block to block.
TEST(TransformStream, BlocksOfAnySizeTurnAlike) {
  const LetterOrder kc = keyword_order(letters("ШИФР"), 32);
  const LetterOrder kp = keyword_order(letters("КЛЮЧ"), 32);
  const std::string text = kLayoutText + "\n" + kLayoutText;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (const CipherRule& rule : kCipherRules) {
    const Tableau t = tableau_for(rule, kp, kc, 32);
    const std::vector<int> key = rule.digit_key ? std::vector<int>{3, 0, 9} : letters("ЗАМОК");
    for (const Direction way : {Direction::encipher, Direction::decipher}) {
      DecipherStream whole(Encoding::utf8, Encoding::utf8, rule, t, key, way);
      std::string one;
      whole.feed(bytes, text.size(), one);
      whole.finish(one);
      for (const std::size_t block : {1u, 3u, 7u}) {
        DecipherStream pieces(Encoding::utf8, Encoding::utf8, rule, t, key, way);
        std::string many;
        for (std::size_t i = 0; i < text.size(); i += block)
          pieces.feed(bytes + i, std::min(block, text.size() - i), many);
        pieces.finish(many);
        EXPECT_EQ(many, one) << rule.name << " block " << block;
      }
      std::uint64_t count = 0;
      for (std::size_t i = 0; i < text.size();) count += unicode_letter(utf8_next(text, i)).index >= 0;
      EXPECT_EQ(whole.letters(), count) << rule.name;
    }
  }
}

// Quagmire II through the cipher's rule deciphers exactly as the breaking pass's own
// constructor (the mixed alphabet and the shifts) does, in every encoding pair.
TEST(TransformStream, Quagmire2RuleMatchesTheBreakingPass) {
  std::mt19937 gen(5);
  const std::string alphabet_bytes = mixed_alphabet(gen);
  std::array<std::uint8_t, 32> alphabet{};
  std::vector<int> order;
  for (std::size_t q = 0; q < 32; ++q) {
    alphabet[q] = static_cast<std::uint8_t>(static_cast<unsigned char>(alphabet_bytes[q]) - 0x80);
    order.push_back(alphabet[q]);
  }
  const Tableau t{LetterOrder::straight(32), *LetterOrder::of(order)};
  const std::vector<int> key = letters("ГОРИЗОНТ");
  const std::string utf8 = kLayoutText + " «ёлочки» — €\n";
  for (const Encoding in : {Encoding::utf8, Encoding::cp866})
    for (const Encoding out : {Encoding::utf8, Encoding::cp866, Encoding::cp1251, Encoding::koi8r}) {
      const std::string text = in == Encoding::utf8 ? utf8 : utf8_to_cp866(kLayoutText);
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
      DecipherStream old_way(in, out, key, alphabet);
      DecipherStream rule_way(in, out, cipher_rule(CipherKind::quagmire2), t, key, Direction::decipher);
      std::string a, b;
      old_way.feed(bytes, text.size(), a);
      old_way.finish(a);
      rule_way.feed(bytes, text.size(), b);
      rule_way.finish(b);
      EXPECT_EQ(a, b);
      EXPECT_EQ(old_way.plain_counts(), rule_way.plain_counts());
    }
}

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* message;  // a part of the first line of the error stream
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const std::vector<BadCase> kBadCases = {
    {"UnknownCipher", {"--encipher", "--cipher", "caesar", "--key", "А"}, 2,
     "--cipher takes one of vigenere, beaufort, variant, gronsfeld, porta, quagmire1, quagmire2, quagmire3, "
     "quagmire4, vigenere-autokey, beaufort-autokey, auto, not 'caesar'"},
    {"KeyOutsideAlphabet", {"--encipher", "--cipher", "vigenere", "--key", "КЛЮЧkey"}, 5,
     "--key 'КЛЮЧkey' is not letters"},
    {"DigitsInVigenereKey", {"--encipher", "--cipher", "vigenere", "--key", "123"}, 5,
     "holds digits, but the key of vigenere is letters"},
    {"DigitsAmongLetters", {"--decipher", "--cipher", "porta", "--key", "КЛ1"}, 5, "holds digits"},
    {"LettersInGronsfeldKey", {"--encipher", "--cipher", "gronsfeld", "--key", "12Б"}, 5,
     "gronsfeld holds letters, but a gronsfeld key is digits 0-9"},
    {"KeyTooLong", {"--encipher", "--cipher", "vigenere", "--key", repeated("Б", 65)}, 5,
     "the key word has 65 letters; keys go up to 64"},
    {"AlphabetNotPermutation",
     {"--encipher", "--key", "А", "--alphabet", "ААБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮ"}, 5, "the alphabet"},
    {"AlphabetShort", {"--encipher", "--key", "А", "--alphabet", "АБВГД"}, 5, "the alphabet 'АБВГД'"},
    {"AlphabetWordNotLetters", {"--encipher", "--key", "А", "--alphabet-word", "ШИ-ФР"}, 5,
     "--alphabet-word 'ШИ-ФР' is not letters"},
    {"QuagmireWithoutAlphabet", {"--encipher", "--cipher", "quagmire4", "--key", "А", "--alphabet-word", "Ш"}, 2,
     "quagmire4 needs the plaintext alphabet"},
    {"Quagmire2WithoutAlphabet", {"--decipher", "--key", "А"}, 2, "quagmire2 needs the ciphertext alphabet"},
    {"Quagmire3WithPlainAlphabet",
     {"--encipher", "--cipher", "quagmire3", "--key", "А", "--plain-alphabet-word", "Ш"}, 2,
     "quagmire3 keys one alphabet"},
    {"AlphabetForVigenere", {"--encipher", "--cipher", "vigenere", "--key", "А", "--alphabet-word", "Ш"}, 2,
     "vigenere keys no ciphertext alphabet"},
    {"IndicatorForVigenere", {"--encipher", "--cipher", "vigenere", "--indicator", "А"}, 2,
     "--indicator names the key of a Quagmire"},
    {"NoKey", {"--encipher", "--cipher", "vigenere"}, 2, "--encipher needs the key"},
    {"BothModes", {"--encipher", "--decipher", "--key", "А"}, 2, "--encipher and --decipher exclude each other"},
    {"SearchOption", {"--decipher", "--cipher", "vigenere", "--key", "А", "--seed", "1"}, 2,
     "--seed has no meaning with --decipher"},
    {"IndicatorWhenBreaking", {"--indicator", "А"}, 2, "--indicator is only for --encipher and --decipher"},
    {"OutputIsInput", {"--encipher", "--cipher", "vigenere", "--key", "А", "plain.txt", "-o", "plain.txt"}, 6,
     "is the input file"},
    {"InputMissing", {"--encipher", "--cipher", "vigenere", "--key", "А", "absent.txt"}, 7,
     "cannot open 'absent.txt'"},
};

class TransformBadTest : public ::testing::TestWithParam<BadCase> {
 protected:
  ScratchDir dir;
};

TEST_P(TransformBadTest, RefusedWithItsStatusAndNothingWritten) {
  const BadCase& c = GetParam();
  write_file("text.txt", "Шифр: да, нет!");
  write_file("plain.txt", "old");
  std::vector<std::string> args = c.args;
  // The input is text.txt and the output plain.txt unless the case names them.
  if (std::find(args.begin(), args.end(), "-o") == args.end()) {
    if (!args.back().ends_with(".txt")) args.push_back("text.txt");
    args.insert(args.end(), {"-o", "plain.txt"});
  }
  const RunResult r = transform(args);
  expect_refused(r, c.status, c.message);
  EXPECT_EQ(read_file("plain.txt"), "old");
  EXPECT_EQ(other_files({"text.txt", "plain.txt"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, TransformBadTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace morvane::test::solver
