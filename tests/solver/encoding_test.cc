// The four encodings of Russian text: the names taken on the command line, which one a
// text is detected in (prose and ciphertexts of fortunes-ru, in capitals and in both
// cases), how characters cross from one to another, and the built binary breaking the
// same prose in each, speaking UTF-8 whatever the input, reading alphabets as strings
// and as files in any of the four.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "base/letter_code.h"
#include "platform/charset.h"
#include "platform/cp866.h"
#include "solver/decipher_stream.h"
#include "solver/encoding.h"
#include "solver/scan.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

using morvane::solver::DecipherStream;
using morvane::solver::Encoding;
using morvane::solver::Scanner;

// Code page 866 text in another of the four, through the C library's iconv.
std::string in_encoding(const std::string& cp866, Encoding e) {
  return *convert_charset(cp866_to_utf8(cp866), "UTF-8", morvane::solver::iconv_name(e));
}

// Capitals of code page 866 as prose writes them: a capital after a sentence's end only.
std::string sentence_case(const std::string& cp866_capitals) {
  std::string out;
  bool starts = true;
  for (const char ch : cp866_capitals) {
    const LetterCase l = cp866_letter(static_cast<unsigned char>(ch));
    if (l.index >= 0) {
      out.push_back(static_cast<char>(cp866_of_letter(l.index, starts)));
      starts = false;
      continue;
    }
    if (ch == '.' || ch == '!' || ch == '?' || ch == '\n') starts = true;
    out.push_back(ch);
  }
  return out;
}

std::string all_small(const std::string& cp866) {
  std::string out;
  for (const char ch : cp866) {
    const LetterCase l = cp866_letter(static_cast<unsigned char>(ch));
    out.push_back(l.index < 0 ? ch : static_cast<char>(cp866_of_letter(l.index, false)));
  }
  return out;
}

std::string the_alphabet() {
  std::mt19937 gen(5);
  return mixed_alphabet(gen);
}

TEST(EncodingNames, TheUsualNamesInAnyCase) {
  const std::vector<std::pair<const char*, std::optional<Encoding>>> cases = {
      {"utf8", Encoding::utf8},     {"UTF-8", Encoding::utf8},         {"cp1251", Encoding::cp1251},
      {"Windows-1251", Encoding::cp1251}, {"1251", Encoding::cp1251}, {"KOI8-R", Encoding::koi8r},
      {"koi8r", Encoding::koi8r},   {"cp866", Encoding::cp866},        {"866", Encoding::cp866},
      {"IBM866", Encoding::cp866},  {"koi8", std::nullopt},            {"latin1", std::nullopt},
      {"", std::nullopt},           {"utf-16", std::nullopt}};
  for (const auto& [name, want] : cases) EXPECT_EQ(morvane::solver::parse_encoding(name), want) << name;
}

// Which encoding a short text is detected in, on real prose: 300 letters at ten places of
// fortunes-ru, plain and enciphered, in capitals and in sentence case, in each of the four
// encodings; and plain prose all in small letters, where Windows-1251 and KOI8-R are told
// apart by the letters' frequencies alone, nearly always.
TEST(Detection, ShortProseAndCiphertextsInEachEncoding) {
  if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  const std::string key = cp("ГОРИЗОНТ");
  int wrong = 0, runs = 0, small_right = 0;
  for (std::size_t place = 0; place < 10; ++place) {
    const std::string plain = prose_slice(20000 + place * 97000, 300);
    const std::string cipher = encipher_layout(plain, key, the_alphabet());
    for (const Encoding e : morvane::solver::kEncodings) {
      const std::string bytes = in_encoding(all_small(plain), e);
      Scanner scan(100);
      scan.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      scan.finish();
      small_right += scan.detected() == e;
    }
    for (const std::string& text : {plain, sentence_case(plain), cipher, sentence_case(cipher)}) {
      for (const Encoding e : morvane::solver::kEncodings) {
        const std::string bytes = in_encoding(text, e);
        Scanner scan(100);
        scan.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        scan.finish();
        ++runs;
        if (scan.detected() != e) {
          ++wrong;
          ADD_FAILURE() << "read as " << morvane::solver::encoding_name(scan.detected()) << ", not "
                        << morvane::solver::encoding_name(e) << ": " << cp866_to_utf8(text.substr(0, 60));
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << runs;
  EXPECT_GE(small_right, 37) << "of 40";
}

// The one ambiguity: a text in one case whose bytes are capitals of KOI8-R and small
// letters of Windows-1251. Prose in small letters is read as such; a ciphertext, whose
// letters fit no order, as capitals.
TEST(Detection, OneCaseTextOfWindows1251OrKoi8) {
  if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  const std::string plain = prose_slice(500000, 200);
  const std::string small_plain = in_encoding(all_small(plain), Encoding::cp1251);
  const std::string cipher_capitals = in_encoding(encipher_layout(plain, cp("КОТ"), the_alphabet()), Encoding::koi8r);
  for (const auto& [bytes, want] : {std::pair{small_plain, Encoding::cp1251}, std::pair{cipher_capitals, Encoding::koi8r}}) {
    Scanner scan(100);
    scan.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    scan.finish();
    EXPECT_EQ(scan.detected(), want);
  }
}

// A character that is no letter crosses into the output encoding as itself where that
// holds it and as '?' where it does not; between one encoding and itself every byte
// stays, undefined ones too.
TEST(Crossing, CharactersTheOutputLacksBecomeAQuestionMark) {
  struct Case {
    Encoding in, out;
    std::string text, want;
  };
  const std::vector<Case> cases = {
      {Encoding::cp1251, Encoding::koi8r, "\xAB\xB9\xBB 1", "??? 1"},       // « № » : KOI8-R has none
      {Encoding::cp1251, Encoding::cp866, "\xAB\xB9\xBB 1", "?\xFC? 1"},    // code page 866 has №
      {Encoding::cp1251, Encoding::utf8, "\xAB\xB9\xBB 1", "«№» 1"},
      {Encoding::cp1251, Encoding::cp1251, "\xAB\x98\xBB", "\xAB\x98\xBB"},  // 0x98 stands for nothing
      {Encoding::cp1251, Encoding::utf8, "\x98", "\xEF\xBF\xBD"},           // ... and becomes U+FFFD
      {Encoding::koi8r, Encoding::cp866, "\x9A\x90", "\xFF\xB0"},           // no-break space, ░
      {Encoding::utf8, Encoding::koi8r, "«—€» \xFF", "???? ?"},
      {Encoding::cp866, Encoding::cp1251, "\xB0\xFC\xF8", "?\xB9\xB0"},     // ░ № °
  };
  std::array<std::uint8_t, kLetters> identity{};
  for (int q = 0; q < kLetters; ++q) identity[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(q);
  for (const Case& c : cases) {
    DecipherStream d(c.in, c.out, {0}, identity);
    std::string got;
    d.feed(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size(), got);
    d.finish(got);
    EXPECT_EQ(got, c.want) << morvane::solver::encoding_name(c.in) << " -> " << morvane::solver::encoding_name(c.out);
  }
}

// Letters keep their case and come out as the same letters in every pair of encodings.
TEST(Crossing, LettersInEveryPair) {
  const std::string cp866 = cp("Ёлка и ЁЖ, съешь ЩИ; Я я");
  const std::string folded = cp("Елка и ЕЖ, съешь ЩИ; Я я");
  std::array<std::uint8_t, kLetters> identity{};
  for (int q = 0; q < kLetters; ++q) identity[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(q);
  for (const Encoding in : morvane::solver::kEncodings)
    for (const Encoding out : morvane::solver::kEncodings) {
      const std::string text = in_encoding(cp866, in);
      DecipherStream d(in, out, {0}, identity);
      std::string got;
      d.feed(reinterpret_cast<const unsigned char*>(text.data()), text.size(), got);
      d.finish(got);
      EXPECT_EQ(got, in_encoding(folded, out))
          << morvane::solver::encoding_name(in) << " -> " << morvane::solver::encoding_name(out);
    }
}

class EncodingRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  }
  ScratchDir dir;
};

// The same prose, enciphered and written in each of the four encodings, in capitals and
// in sentence case: detected, broken to the same key, and deciphered to the prose in its
// own encoding, byte for byte.
TEST_F(EncodingRunTest, SameProseBrokenInEachEncoding) {
  if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  const std::string plain = prose_slice(300000, 1000);
  for (const std::string& text : {plain, sentence_case(plain)}) {
    const std::string cipher = encipher_layout(text, cp("ГОРИЗОНТ"), the_alphabet());
    for (const Encoding e : morvane::solver::kEncodings) {
      SCOPED_TRACE(morvane::solver::encoding_name(e));
      write_file("cipher.txt", in_encoding(cipher, e));
      const RunResult r = solve({"--seed", "3", "--json", "cipher.txt", "-o", "plain.txt"});
      ASSERT_EQ(r.status, 0) << r.err;
      const auto j = nlohmann::json::parse(r.out);
      EXPECT_EQ(j["input"]["encoding"], morvane::solver::encoding_name(e));
      EXPECT_EQ(j["input"]["encoding_detected"], true);
      EXPECT_EQ(j["output"]["encoding"], morvane::solver::encoding_name(e));
      EXPECT_EQ(j["key"], "ГОРИЗОНТ");
      EXPECT_EQ(read_file("plain.txt"), in_encoding(fold_yo(text), e));
    }
  }
}

// A summary of a code page 866 ciphertext is UTF-8 under a UTF-8 locale and under the C
// locale alike, and --output-encoding changes the plaintext file only.
TEST_F(EncodingRunTest, SummaryInUtf8AndOutputEncodingForThePlaintextOnly) {
  const std::string plain = cp("СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ДА ВЫПЕЙ ЧАЮ.\r\n");
  write_file("alph.txt", the_alphabet());
  write_file("cipher.txt", encipher_layout(plain, cp("КОТ"), the_alphabet()));
  // Every line but the time, which differs from run to run.
  const auto lines_but_time = [](const std::string& err) {
    std::string out;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
      if (!line.starts_with("time:")) out += line + "\n";
    return out;
  };
  std::string first;
  for (const auto& [locale, output] : {std::pair{"C.UTF-8", ""}, std::pair{"C", ""}, std::pair{"C.UTF-8", "utf8"},
                                       std::pair{"C", "koi8-r"}}) {
    SCOPED_TRACE(std::string(locale) + " " + output);
    std::vector<std::string> args{"--key", "КОТ", "--alphabet", "alph.txt"};
    if (*output) args.insert(args.end(), {"--output-encoding", output});
    args.insert(args.end(), {"cipher.txt", "-o", "plain.txt"});
    const RunResult r = solve(args, {}, {{"LC_ALL", locale}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("key word:   КОТ"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("letters, cp866 (detected)"), std::string::npos) << r.err;
    EXPECT_TRUE(is_utf8(r.err));
    if (first.empty()) first = lines_but_time(r.err);
    EXPECT_EQ(lines_but_time(r.err), first);
    const Encoding out = *output ? *morvane::solver::parse_encoding(output) : Encoding::cp866;
    EXPECT_EQ(read_file("plain.txt"), in_encoding(fold_yo(plain), out));
  }
}

// On a UTF-8 terminal a code page 866 ciphertext's summary and plaintext are both shown in
// UTF-8; the same plaintext into a pipe keeps the input's encoding.
TEST_F(EncodingRunTest, Cp866CiphertextReadableOnAUtf8Terminal) {
  const std::string plain = cp("СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ДА ВЫПЕЙ ЧАЮ.\n");
  write_file("alph.txt", the_alphabet());
  write_file("cipher.txt", encipher_layout(plain, cp("КОТ"), the_alphabet()));
  Launch launch{.binary = binary(), .env = {{"MORVANE_DICT_DIR", dict_dir()}, {"LANG", "C.UTF-8"}},
                .unset = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}, .terminal = true};
  launch.args = {"--model", model_path(), "--key", "КОТ", "--alphabet", "alph.txt", "cipher.txt"};
  const RunResult shown = run(launch);
  ASSERT_EQ(shown.status, 0) << shown.out;
  EXPECT_NE(shown.out.find("СЪЕШЬ ЖЕ ЕЩЕ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ДА ВЫПЕЙ ЧАЮ."), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("key word:   КОТ"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("alphabet:   "), std::string::npos) << shown.out;
  EXPECT_TRUE(is_utf8(shown.out));
  launch.terminal = false;
  const RunResult piped = run(launch);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, fold_yo(plain));
}

// --alphabet takes a file of code page 866 bytes, a file in any of the four with a line
// end, or the 32 letters themselves; a name of an existing file is always the file.
TEST_F(EncodingRunTest, AlphabetAsStringOrFileInAnyEncoding) {
  const std::string alphabet = the_alphabet();
  const std::string plain = cp("ПРИВЕТ, МИР! ВСЕ ХОРОШО.\n");
  write_file("cipher.txt", encipher_layout(plain, cp("КОТ"), alphabet));
  write_file("a866.txt", alphabet);
  write_file("a1251.txt", in_encoding(alphabet, Encoding::cp1251) + "\r\n");
  write_file("akoi.txt", in_encoding(alphabet, Encoding::koi8r) + "\n");
  write_file("autf8.txt", cp866_to_utf8(alphabet) + "\n");


  const std::string lower_utf8 = cp866_to_utf8(all_small(alphabet));
  for (const std::string& given : {std::string("a866.txt"), std::string("a1251.txt"), std::string("akoi.txt"),
                                   std::string("autf8.txt"), cp866_to_utf8(alphabet), lower_utf8}) {
    SCOPED_TRACE(given);
    const RunResult r = solve({"--key", "КОТ", "--alphabet", given, "--quiet", "cipher.txt", "-o", "plain.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file("plain.txt"), plain);
  }
  // A file named like an alphabet is read as the file.
  std::string other = alphabet;
  std::swap(other[0], other[1]);
  write_file(cp866_to_utf8(alphabet), other);
  const RunResult r = solve({"--key", "КОТ", "--alphabet", cp866_to_utf8(alphabet), "--quiet", "cipher.txt", "-o", "plain.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file("plain.txt"), plain);
}

TEST_F(EncodingRunTest, AlphabetErrorsSayWhatIsWrong) {
  write_file("cipher.txt", cp("ПРИВЕТ, МИР!\n"));
  const std::string alphabet = cp866_to_utf8(the_alphabet());  // 64 bytes: two a letter
  std::string repeated = alphabet;
  repeated.replace(16, 2, alphabet.substr(2, 2));
  const std::string letter2 = alphabet.substr(2, 2);
  write_file("latin1251.txt", in_encoding(the_alphabet().replace(6, 1, "Z"), Encoding::cp1251));
  struct Case {
    std::string operand, message;
    int status;
  };
  const std::vector<Case> cases = {
      {repeated, "the letter " + letter2 + " comes twice (characters 2 and 9)", 5},
      {alphabet.substr(0, 62), "(read as utf-8): it holds 31 characters", 5},
      {alphabet + "Я", "it holds 33 characters", 5},
      {alphabet.substr(0, 10) + "-" + alphabet.substr(12), "character 6 ('-') is not a letter", 5},
      {"latin1251.txt", "(read as cp1251): byte 7 (0x5A) is not a capital letter", 5},
      {"absent.txt", "cannot read the alphabet file 'absent.txt'", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    const RunResult r = solve({"--key", "КОТ", "--alphabet", c.operand, "cipher.txt", "-o", "plain.txt"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace morvane::test::solver
