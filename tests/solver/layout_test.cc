// The plaintext keeps the ciphertext's layout: blanks, punctuation, line ends (CR LF too),
// other characters and letter case, in code page 866 and in UTF-8, read from a file or
// from standard input, written in the input's encoding or the one asked for. The key and
// the alphabet are given, so the plaintext is known to the byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/letter_code.h"
#include "cipher_by_hand.h"
#include "platform/cp866.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

const std::string kWord = cp("ГОРИЗОНТ");

// A fixed alphabet: the letters in an order of their own.
std::string fixed_alphabet() {
  std::mt19937 gen(11);
  return mixed_alphabet(gen);
}

// Enciphers the letters of UTF-8 text as encipher_layout does for code page 866; every
// other character, malformed bytes included, stays as it is.
std::string encipher_utf8(const std::string& text, const std::string& key, const std::string& alphabet) {
  std::string out;
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const long c = utf8_next(text, i);
    const LetterCase l = unicode_letter(c);
    if (l.index < 0) {
      out.append(text, start, i - start);
      continue;
    }
    const int k = static_cast<unsigned char>(key[n++ % key.size()]) - 0x80;
    const int q = static_cast<unsigned char>(alphabet[static_cast<std::size_t>(cipher_position(l.index, k))]) - 0x80;
    put_utf8(out, unicode_of_letter(q, l.upper));
  }
  return out;
}

std::string fold_yo_utf8(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "Ё") == 0) out += "Е", ++i;
    else if (s.compare(i, 2, "ё") == 0) out += "е", ++i;
    else out += s[i];
  }
  return out;
}

// Text that code page 866 can hold: both cases, Ё and ё, CR LF and bare LF, a tab,
// digits, Latin letters, punctuation and signs of the code page's upper half.
const std::string kPlain866 = cp(
    "Съешь же ещё этих мягких французских булок, да выпей чаю!\r\n"
    "ЁЛКА и ёлка; Latin text 123 -- \"кавычки\" (скобки)\n"
    "\tТаб, № 5, 20° и ещё ЯЗЫК.\r\n\r\n"
    "конец");
// The same with characters code page 866 lacks.
const std::string kPlainUtf8 = cp866_to_utf8(kPlain866) + " «ёлочки» — многоточие… €\n";

struct LayoutCase {
  const char* name;
  bool utf8_in;           // the ciphertext in UTF-8 (else code page 866)
  const char* out_option; // --output-encoding, or empty
  bool use_stdin;
  bool use_stdout;
  int repeat;             // copies of the text, for a text longer than a block
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  }
  ScratchDir dir;
};

TEST_P(LayoutTest, PlaintextKeepsLayoutAndCase) {
  const LayoutCase& c = GetParam();
  std::string plain, cipher;
  for (int i = 0; i < c.repeat; ++i) plain += c.utf8_in ? kPlainUtf8 : kPlain866;
  cipher = c.utf8_in ? encipher_utf8(plain, kWord, fixed_alphabet()) : encipher_layout(plain, kWord, fixed_alphabet());
  const bool utf8_out = std::string(c.out_option).empty() ? c.utf8_in : std::string(c.out_option) == "utf8";
  std::string want;
  if (c.utf8_in)
    want = utf8_out ? fold_yo_utf8(plain) : utf8_to_cp866(fold_yo_utf8(plain));
  else
    want = utf8_out ? cp866_to_utf8(fold_yo(plain)) : fold_yo(plain);

  write_file("alph.txt", fixed_alphabet());
  write_file("cipher.txt", cipher);
  std::vector<std::string> args{"--key", "ГОРИЗОНТ", "--alphabet", "alph.txt", "--quiet"};
  if (*c.out_option) args.insert(args.end(), {"--output-encoding", c.out_option});
  args.push_back(c.use_stdin ? "-" : "cipher.txt");
  if (!c.use_stdout) args.insert(args.end(), {"-o", "plain.txt"});
  const RunResult r = solve(args, c.use_stdin ? std::string_view(cipher) : std::string_view());
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << " " << r.err;
  EXPECT_EQ(r.err, "");
  const std::string got = c.use_stdout ? r.out : read_file("plain.txt");
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "first difference at byte " << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, LayoutTest,
    ::testing::Values(LayoutCase{"Cp866File", false, "", false, false, 1},
                      LayoutCase{"Utf8File", true, "", false, false, 1},
                      LayoutCase{"Cp866ToUtf8", false, "utf8", false, false, 1},
                      LayoutCase{"Utf8ToCp866", true, "cp866", false, false, 1},
                      LayoutCase{"Cp866Stdin", false, "", true, true, 1},
                      LayoutCase{"Utf8Stdin", true, "", true, true, 1},
                      // Beyond the sample and across many read blocks, letters split between them.
                      LayoutCase{"LongUtf8File", true, "", false, false, 1500},
                      LayoutCase{"LongUtf8Stdin", true, "", true, true, 1500},
                      LayoutCase{"LongCp866Stdin", false, "utf8", true, false, 2500}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Which encoding the input is read in: UTF-8 only when it is all well-formed and holds
// Cyrillic, unless --encoding says.
struct DetectCase {
  const char* name;
  std::string text;
  const char* force;
  const char* want;
};
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class DetectTest : public ::testing::TestWithParam<DetectCase> {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  }
  ScratchDir dir;
};

TEST_P(DetectTest, ReadsInTheRightEncoding) {
  const DetectCase& c = GetParam();
  write_file("alph.txt", fixed_alphabet());
  write_file("cipher.txt", c.text);
  std::vector<std::string> args{"--key", "КОТ", "--alphabet", "alph.txt", "--json"};
  if (*c.force) args.insert(args.end(), {"--encoding", c.force});
  args.insert(args.end(), {"cipher.txt", "-o", "plain.txt"});
  const RunResult r = solve(args);
  const auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.err;
  EXPECT_EQ(j["input"]["encoding"], c.want);
  EXPECT_EQ(j["input"]["encoding_detected"], !*c.force);
  // Each letter comes out in its place, whatever the encoding: the bytes that are not
  // letters are the same.
  const std::string plain = read_file("plain.txt");
  EXPECT_EQ(plain.size(), c.text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DetectTest,
    ::testing::Values(DetectCase{"Utf8Cyrillic", "Привет, мир! Всё хорошо.\n", "", "utf-8"},
                      DetectCase{"Cp866", cp("Привет, мир! Всё хорошо.\n"), "", "cp866"},
                      // One stray byte leaves a UTF-8 text UTF-8.
                      DetectCase{"Utf8WithStrayByte", "Привет,\xFF мир!\n", "", "utf-8"},
                      DetectCase{"Utf8WithStrayByteForced", "Привет,\xFF мир!\n", "utf8", "utf-8"},
                      DetectCase{"Utf8ReadAsCp866", "Привет, мир!\n", "cp866", "cp866"},
                      DetectCase{"Cp866ReadAsKoi8", cp("Привет, мир!\n"), "KOI8R", "koi8-r"},
                      // Capitals of Windows-1251 are small letters of KOI8-R: one case is capitals.
                      DetectCase{"Cp1251Capitals", "\xCF\xD0\xC8\xC2\xC5\xD2, \xCC\xC8\xD0!\n", "", "cp1251"},
                      DetectCase{"Koi8Capitals", "\xF0\xF2\xE9\xF7\xE5\xF4, \xED\xE9\xF2!\n", "", "koi8-r"},
                      DetectCase{"Koi8BothCases", "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2!\n", "", "koi8-r"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace morvane::test::solver
