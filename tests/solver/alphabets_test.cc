// morvane-solve --encipher and --decipher in the alphabets of the other models: English
// (A..Z) and Russian of 33 letters (Ё its own letter after Е), chosen by --language or by
// --model: small texts worked out by hand from each cipher's rule, in every encoding the
// alphabet is read in, the layout kept byte for byte; and keys, alphabets and texts that
// do not fit the alphabet refused with their own status and nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

RunResult transform(const std::vector<std::string>& args, std::string_view input = {}) {
  return run_program(binary(), args, input);
}

std::string bundled(const char* name) { return std::string(MORVANE_SOURCE_DIR) + "/data/" + name; }

struct HandCase {
  const char* name;
  std::vector<std::string> args;  // the cipher, the key and the alphabets, the language
  std::string plain;              // the bytes of the plaintext
  std::string cipher;             // the bytes of the ciphertext
};
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

// English letters: A=0 .. Z=25. Russian of 33: А0 Б1 В2 Г3 Д4 Е5 Ё6 Ж7 З8 И9 Й10 К11 Л12
// М13 Н14 О15 П16 Р17 С18 Т19 У20 Ф21 Х22 Ц23 Ч24 Ш25 Щ26 Ъ27 Ы28 Ь29 Э30 Ю31 Я32.
const std::vector<HandCase> kHandCases = {
    // C = P + k: A+L=L, t+E=x, t+M=f, a+O=o, c+N=p, k+L=v; the key runs over letters only.
    {"EnglishVigenere", {"--cipher", "vigenere", "--key", "LEMON", "--language", "en"}, "Attack at dawn!",
     "Lxfopv ef rnhr!"},
    // C = k - P: K-H = 10-7 = 3 D, E-i = 4-8 = 22 w, Y-B = 24-1 = 23 X, K-o = 22 w, E-b = 3 d.
    {"EnglishBeaufort", {"--cipher", "beaufort", "--key", "key", "--language", "en"}, "Hi, Bob.\n", "Dw, Xwd.\n"},
    // Digits shift as digits: Z+3 = 28 mod 26 = C, e+1 = f, b+4 = f, r+1 = s, a+5 = f.
    {"EnglishGronsfeld", {"--cipher", "gronsfeld", "--key", "31415", "--language", "en"}, "Zebra\r\n", "Cffsf\r\n"},
    // h = 13, key C: g = 1. a < 13 gives 13 + 1 = o, b gives p; z gives (25 - 13 - 1) mod 13 = 11 l.
    {"EnglishPorta", {"--cipher", "porta", "--key", "C", "--language", "en"}, "abz AZ", "opl OL"},
    // Kc = KRYPTOSABCDEFGHIJLMNQUVWXZ; key B: a -> Kc[1] R, b -> Kc[2] Y, c -> Kc[3] P.
    {"EnglishQuagmire2Word", {"--cipher", "quagmire2", "--key", "B", "--alphabet-word", "kryptos", "--language", "en"},
     "abc, ABC", "ryp, RYP"},
    // The indicator R stands in Kc at 1: the key B.
    {"EnglishQuagmire2Indicator",
     {"--cipher", "quagmire2", "--indicator", "R", "--alphabet-word", "KRYPTOS", "--language", "en"}, "abc", "ryp"},
    // K typed whole, small letters: O stands at 5, so K[6] = S; k at 0 gives K[1] = R.
    {"EnglishQuagmire3String",
     {"--cipher", "quagmire3", "--key", "B", "--alphabet", "kryptosabcdefghijlmnquvwxz", "--language", "en"}, "Ok?",
     "Sr?"},
    // Ё is the letter after Е: Ё+1 = Ж, л+1 = м, к+1 = л, а+1 = б, ё+1 = ж, ж+1 = з, Е+1 = Ё.
    {"Russian33Utf8", {"--cipher", "vigenere", "--key", "Б", "--language", "ru33"}, "Ёлка, ёж: Е!", "Жмлб, жз: Ё!"},
    // The same in code page 866 (Ё 0xF0, ё 0xF1), written back in code page 866.
    {"Russian33Cp866", {"--cipher", "vigenere", "--key", "Б", "--language", "ru33"},
     "\xF0\xAB\xAA\xA0, \xF1\xA6: \x85!", "\x86\xAC\xAB\xA1, \xA6\xA7: \xF0!"},
    // Windows-1251 (Ё 0xA8, ё 0xB8) and KOI8-R (Ё 0xB3, ё 0xA3): Ёё+1 = Жж.
    {"Russian33Cp1251", {"--cipher", "vigenere", "--key", "Б", "--language", "ru33", "--encoding", "cp1251"},
     "\xA8\xB8 \xC5", "\xC6\xE6 \xA8"},
    {"Russian33Koi8r", {"--cipher", "vigenere", "--key", "Б", "--language", "ru33", "--encoding", "koi8-r"},
     "\xB3\xA3 \xE5", "\xF6\xD6 \xB3"},
    // Key Я = 32 shifts back by one: Ж-1 = Ё, у-1 = т, к-1 = й, ё-1 = е, ж-1 = ё.
    {"Russian33KeyYa", {"--cipher", "vigenere", "--key", "я", "--language", "ru33"}, "Жук, ёж.", "Ётй, её."},
    // Kc = ЁЖИКАБВГДЕЗЙЛМН...: Ё (6) -> Kc[6] В, л (12) -> Kc[12] Л, к (11) -> Kc[11] Й, а -> Ё.
    {"Russian33Quagmire2", {"--cipher", "quagmire2", "--key", "А", "--alphabet-word", "ЁЖИК", "--language", "ru33"},
     "Ёлка", "Влйё"},
    // The model's file names the alphabet as --language does.
    {"Russian33Model", {"--cipher", "vigenere", "--key", "Б", "--model", bundled("russian33.model")}, "Ёлка, ёж: Е!",
     "Жмлб, жз: Ё!"},
    {"EnglishModel", {"--cipher", "vigenere", "--key", "LEMON", "--model", bundled("english.model")}, "Attack at dawn!",
     "Lxfopv ef rnhr!"},
};

class AlphabetHandTest : public ::testing::TestWithParam<HandCase> {};

std::vector<std::string> with_mode(const char* mode, std::vector<std::string> args) {
  args.insert(args.begin(), mode);
  return args;
}

TEST_P(AlphabetHandTest, EnciphersAndDeciphersAsWorkedOut) {
  const HandCase& c = GetParam();
  const RunResult e = transform(with_mode("--encipher", c.args), c.plain);
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.err, "");
  EXPECT_EQ(e.out, c.cipher);
  const RunResult d = transform(with_mode("--decipher", c.args), c.cipher);
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.err, "");
  EXPECT_EQ(d.out, c.plain);
}

INSTANTIATE_TEST_SUITE_P(Table, AlphabetHandTest, ::testing::ValuesIn(kHandCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// An English alphabet file of its 26 letters in UTF-8, with a line end, serves as the
// same letters typed.
TEST(AlphabetFile, EnglishLettersInUtf8) {
  ScratchDir dir;
  write_file("kc.txt", "KRYPTOSABCDEFGHIJLMNQUVWXZ\n");
  const RunResult r = transform({"--encipher", "--cipher", "quagmire2", "--key", "B", "--alphabet", "kc.txt",
                                 "--language", "en"},
                                "abc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ryp");
}

// The 32-letter model reads Ё as Е still, through --model as by default.
TEST(AlphabetFile, Russian32FoldsYo) {
  const RunResult r =
      transform({"--encipher", "--cipher", "vigenere", "--key", "Б", "--model", bundled("russian.model")}, "Ёлка");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Жмлб");
}

// The model read for its alphabet is an input like the text: never written over.
TEST(AlphabetFile, TheModelIsNoOutput) {
  ScratchDir dir;
  const std::string model = read_file(bundled("english.model"));
  write_file("m.model", model);
  write_file("text.txt", "abc");
  const RunResult r = transform(
      {"--encipher", "--cipher", "vigenere", "--key", "B", "--model", "m.model", "text.txt", "-o", "m.model"});
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_NE(r.err.find("is the --model file; nothing written"), std::string::npos) << r.err;
  EXPECT_EQ(read_file("m.model"), model);
}

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;   // the bytes of text.txt
  int status;
  const char* message;  // a part of the first line of the error stream
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const std::vector<BadCase> kBadCases = {
    {"EnglishKeyCyrillic", {"--encipher", "--cipher", "vigenere", "--key", "КЛЮЧ", "--language", "en"}, "abc", 5,
     "--key 'КЛЮЧ' is not letters (ABCDEFGHIJKLMNOPQRSTUVWXYZ, either case)"},
    {"EnglishKeyMixed", {"--encipher", "--cipher", "vigenere", "--key", "LEMОN", "--language", "en"}, "abc", 5,
     "is not letters (ABCDEFGHIJKLMNOPQRSTUVWXYZ, either case)"},
    {"EnglishDigitsInKey", {"--encipher", "--cipher", "vigenere", "--key", "LEM0N", "--language", "en"}, "abc", 5,
     "holds digits, but the key of vigenere is letters (ABCDEFGHIJKLMNOPQRSTUVWXYZ, either case)"},
    {"EnglishAlphabetWordCyrillic",
     {"--encipher", "--cipher", "quagmire2", "--key", "B", "--alphabet-word", "ШИФР", "--language", "en"}, "abc", 5,
     "--alphabet-word 'ШИФР' is not letters (ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"EnglishAlphabetRepeated",
     {"--encipher", "--cipher", "quagmire2", "--key", "B", "--alphabet", "ABCDEFGHIJKLMNOPQRSTUVWXYA", "--language",
      "en"},
     "abc", 5, "the letter A comes twice (characters 1 and 26); an alphabet is 26 different letters"},
    {"EnglishAlphabetShort",
     {"--encipher", "--cipher", "quagmire2", "--key", "B", "--alphabet", "KRYPTOS", "--language", "en"}, "abc", 5,
     "it holds 7 characters; an alphabet is the 26 letters"},
    {"EnglishAlphabetNotLetter",
     {"--encipher", "--cipher", "quagmire2", "--key", "B", "--alphabet", "ABCDEFGHIJKLMNOPQRSTUVWXY1", "--language",
      "en"},
     "abc", 5, "character 26 ('1') is not a letter of the alphabet"},
    {"EnglishAlphabetFileCp866",
     {"--encipher", "--cipher", "quagmire2", "--key", "B", "--alphabet", "kc.txt", "--language", "en"}, "abc", 5,
     "the alphabet file 'kc.txt': it is not UTF-8"},
    {"Russian33AlphabetWithoutYo",
     {"--encipher", "--cipher", "quagmire3", "--key", "Б", "--alphabet", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
      "--language", "ru33"},
     "абв", 5, "it holds 32 characters; an alphabet is the 33 letters"},
    {"Russian33YoTwice",
     {"--encipher", "--cipher", "quagmire3", "--key", "Б", "--alphabet", "ЁАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
      "--language", "ru33"},
     "абв", 5, "the letter Ё comes twice (characters 1 and 8)"},
    {"Russian33Porta", {"--encipher", "--cipher", "porta", "--key", "Б", "--language", "ru33"}, "абв", 2,
     "porta pairs the letters in two halves and needs an even number of them; the alphabet has 33"},
    {"Russian33PortaModel", {"--decipher", "--cipher", "porta", "--key", "Б", "--model", bundled("russian33.model")},
     "абв", 2, "the alphabet has 33"},
    {"EnglishNotUtf8", {"--encipher", "--cipher", "vigenere", "--key", "LEMON", "--language", "en"}, "Attack\xFF at",
     10, "'text.txt' is not valid UTF-8"},
    {"EnglishCutSequence", {"--decipher", "--cipher", "vigenere", "--key", "LEMON", "--language", "en"}, "dawn \xD0",
     10, "is read in UTF-8 only; nothing written"},
    {"EnglishSingleByteEncoding",
     {"--encipher", "--cipher", "vigenere", "--key", "LEMON", "--language", "en", "--encoding", "cp866"}, "abc", 2,
     "is read in UTF-8 only, not in cp866"},
    {"LanguageAndModel",
     {"--encipher", "--cipher", "vigenere", "--key", "LEMON", "--language", "en", "--model", bundled("english.model")},
     "abc", 2, "--language and --model both name the model"},
    {"ModelMissing", {"--encipher", "--cipher", "vigenere", "--key", "LEMON", "--model", "absent.model"}, "abc", 4,
     "cannot read the model 'absent.model'"},
};

class AlphabetBadTest : public ::testing::TestWithParam<BadCase> {
 protected:
  ScratchDir dir;
};

TEST_P(AlphabetBadTest, RefusedWithItsStatusAndNothingWritten) {
  const BadCase& c = GetParam();
  write_file("text.txt", c.input);
  write_file("kc.txt", "\x8A\x90\x9B\x8F\x92\x8E\x91\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8B\x8C\x8D\x93\x94\x95"
                       "\x96\x97\x98\x99\x9A\x9C\x9D\x9E\x9F");
  write_file("plain.txt", "old");
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"text.txt", "-o", "plain.txt"});
  const RunResult r = transform(args);
  expect_refused(r, c.status, c.message);
  EXPECT_EQ(read_file("plain.txt"), "old");
  EXPECT_EQ(other_files({"text.txt", "kc.txt", "plain.txt"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, AlphabetBadTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace morvane::test::solver
