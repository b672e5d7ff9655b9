// Every bad input gets a clear message and its own status, and nothing is written: an
// existing plaintext file keeps its bytes and no other file appears.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

struct BadCase {
  const char* name;
  std::vector<std::string> args;   // "@model" stands for the test model's path
  int status;
  const char* message;             // a part of the first line of the error stream
  std::function<void()> setup = [] {};
  std::map<std::string, std::string> env = {};  // laid over the test's environment
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

std::string letters_alphabet() {
  std::mt19937 gen(3);
  return mixed_alphabet(gen);
}

// An alphabet file with the letter of byte 2 in place of byte 9.
std::string repeated_alphabet() {
  std::string a = letters_alphabet();
  a[8] = a[1];
  return a;
}

const std::vector<BadCase>& bad_cases() {
  static const std::vector<BadCase> cases = {
      // The ciphertext.
      {"NoLetters", {"nothing.txt", "-o", "plain.txt"}, 3, "holds no letters",
       [] { write_file("nothing.txt", "12345 abc, def!\r\n"); }},
      {"EmptyInput", {"empty.txt", "-o", "plain.txt"}, 3, "holds no letters", [] { write_file("empty.txt", ""); }},
      {"TooFewLetters", {"few.txt", "-o", "plain.txt"}, 3, "needs at least 40",
       [] { write_file("few.txt", uniform_letters(20, 1)); }},
      {"InputMissing", {"absent.txt", "-o", "plain.txt"}, 7, "cannot open 'absent.txt'"},
      {"InputIsFolder", {"folder", "-o", "plain.txt"}, 7, "cannot open 'folder'",
       [] { std::filesystem::create_directory("folder"); }},
      // The model.
      {"ModelMissing", {"--model", "absent.model", "cipher.txt", "-o", "plain.txt"}, 4, "cannot read the model"},
      {"ModelGarbage", {"--model", "bad.model", "cipher.txt", "-o", "plain.txt"}, 4, "is damaged",
       [] { write_file("bad.model", std::string(5000, 'x')); }},
      {"ModelCut", {"--model", "cut.model", "cipher.txt", "-o", "plain.txt"}, 4, "is damaged",
       [] {
         const std::string m = read_file(model_path());
         write_file("cut.model", m.substr(0, m.size() / 2));
       }},
      // The alphabet file.
      {"AlphabetShort", {"--alphabet", "a.txt", "cipher.txt", "-o", "plain.txt"}, 5, "holds 3 bytes",
       [] { write_file("a.txt", cp("АБВ")); }},
      {"AlphabetRepeated", {"--alphabet", "a.txt", "cipher.txt", "-o", "plain.txt"}, 5, "comes twice (bytes 2 and 9)",
       [] { write_file("a.txt", repeated_alphabet()); }},
      {"AlphabetNotLetter", {"--alphabet", "a.txt", "cipher.txt", "-o", "plain.txt"}, 5, "byte 5 (0x41) is not a capital",
       [] { write_file("a.txt", letters_alphabet().replace(4, 1, "A")); }},
      {"AlphabetInUtf8WithLatin", {"--alphabet", "a.txt", "cipher.txt", "-o", "plain.txt"}, 5,
       "character 5 ('A') is not a letter",
       [] { write_file("a.txt", cp866_to_utf8(letters_alphabet().replace(4, 1, "A"))); }},
      {"AlphabetSmallLetters", {"--alphabet", "a.txt", "cipher.txt", "-o", "plain.txt"}, 5, "is not a capital",
       [] { write_file("a.txt", cp("абвгдежзийклмнопрстуфхцчшщъыьэюя")); }},
      {"AlphabetMissing", {"--alphabet", "absent.txt", "cipher.txt", "-o", "plain.txt"}, 7, "cannot read the alphabet file"},
      // The key word.
      {"KeyWithDigit", {"--key", "КОТ1", "cipher.txt", "-o", "plain.txt"}, 5, "is not letters"},
      {"KeyLatin", {"--key", "KEY", "cipher.txt", "-o", "plain.txt"}, 5, "is not letters"},
      {"KeyEmpty", {"--key", "", "cipher.txt", "-o", "plain.txt"}, 5, "is not letters"},
      {"KeyWithBlank", {"--key", "КО Т", "cipher.txt", "-o", "plain.txt"}, 5, "is not letters"},
      {"KeyTooLong", {"--key", "АБВГДЕЖЗИЙКЛМНОПР", "cipher.txt", "-o", "plain.txt"}, 5, "keys go up to 16"},
      // Options that conflict or are malformed.
      {"KeyLengthDisagrees", {"--key", "КОТ", "--key-length", "5", "cipher.txt", "-o", "plain.txt"}, 2,
       "the key word has 3 letters, but --key-length says 5"},
      {"KeyOutsideRange", {"--key", "КОТ", "--key-length", "4-9", "cipher.txt", "-o", "plain.txt"}, 2, "--key-length says 4-9"},
      {"TrainWithoutModelOut", {"--train", "cipher.txt"}, 2, "--train needs --model-out"},
      {"TrainWithKey", {"--train", "--model-out", "m.model", "--key", "КОТ", "cipher.txt"}, 2, "--key has no meaning with --train"},
      {"ModelOutWithoutTrain", {"--model-out", "m.model", "cipher.txt", "-o", "plain.txt"}, 2, "--model-out is only for --train"},
      {"JsonAndReportToStdout", {"--json", "--report", "-", "cipher.txt", "-o", "plain.txt"}, 2, "both want standard output"},
      {"JsonAndPlainToStdout", {"--json", "cipher.txt", "-o", "-"}, 2, "both want standard output"},
      {"UnknownOption", {"--frobnicate", "cipher.txt"}, 2, "unknown or ambiguous option '--frobnicate'"},
      {"UnknownShortOption", {"-Z", "cipher.txt"}, 2, "unknown option '-Z'"},
      {"ValueMissing", {"cipher.txt", "--key"}, 2, "option --key needs a value"},
      {"ValueNotWanted", {"--json=yes", "cipher.txt"}, 2, "option '--json' takes no value"},
      {"NoCipher", {}, 2, "missing CIPHER"},
      {"OneOutputFileForTwo", {"cipher.txt", "-o", "plain.txt", "more.txt"}, 2, "-o 'plain.txt' names one file, but 2 ciphertexts are given"},
      {"KeyLengthZero", {"--key-length", "0", "cipher.txt"}, 2, "--key-length takes N or A-B"},
      {"KeyLengthBackwards", {"--key-length", "9-3", "cipher.txt"}, 2, "--key-length takes N or A-B"},
      {"KeyLengthTooBig", {"--key-length", "65", "cipher.txt"}, 2, "--key-length takes N or A-B"},
      {"ThreadsZero", {"--threads", "0", "cipher.txt"}, 2, "--threads takes a number"},
      {"SeedNegative", {"--seed", "-1", "cipher.txt"}, 2, "--seed takes a number"},
      {"SeedNotNumber", {"--seed", "12x", "cipher.txt"}, 2, "--seed takes a number"},
      {"TopZero", {"--top", "0", "cipher.txt"}, 2, "--top takes a number"},
      {"EncodingUnknown", {"--encoding", "latin1", "cipher.txt"}, 2, "--encoding takes one of utf8, cp1251, koi8-r, cp866"},
      {"OutputEncodingUnknown", {"--output-encoding", "koi8", "cipher.txt"}, 2, "--output-encoding takes one of utf8, cp1251, koi8-r, cp866"},
      // Outputs that are inputs, or one another.
      {"PlainIsCipher", {"cipher.txt", "-o", "cipher.txt"}, 6, "-o 'cipher.txt' is the ciphertext file"},
      {"PlainLinksToCipher", {"cipher.txt", "-o", "link.txt"}, 6, "is the ciphertext file 'cipher.txt'",
       [] { ::symlink("cipher.txt", "link.txt"); }},
      {"PlainIsHardLinkToCipher", {"cipher.txt", "-o", "hard.txt"}, 6, "is the ciphertext file",
       [] { ::link("cipher.txt", "hard.txt"); }},
      {"PlainIsCipherByAnotherPath", {"cipher.txt", "-o", "./sub/../cipher.txt"}, 6, "is the ciphertext file",
       [] { std::filesystem::create_directory("sub"); }},
      {"AlphabetOutIsAlphabet", {"--alphabet", "alph.txt", "--alphabet-out", "alph2.txt", "cipher.txt", "-o", "plain.txt"}, 6,
       "--alphabet-out 'alph2.txt' is the --alphabet file", [] { ::link("alph.txt", "alph2.txt"); }},
      {"AlphabetOutNamesAlphabet", {"--alphabet", "alph.txt", "--alphabet-out", "alph.txt", "cipher.txt", "-o", "plain.txt"}, 2,
       "--alphabet-out names the alphabet file"},
      {"ReportIsCipher", {"--report", "cipher.txt", "cipher.txt", "-o", "plain.txt"}, 6, "--report 'cipher.txt' is the ciphertext"},
      {"AlphabetOutIsModel", {"--model", "copy.model", "--alphabet-out", "copy.model", "cipher.txt", "-o", "plain.txt"}, 6,
       "is the --model file", [] { write_file("copy.model", read_file(model_path())); }},
      {"AlphabetOutIsDictionary", {"--alphabet-out", "words/5.", "cipher.txt", "-o", "plain.txt"}, 6,
       "--alphabet-out 'words/5.' is the dictionary file",
       [] {
         std::filesystem::create_directory("words");
         write_file("words/5.", cp("ВОЛНА\r\n"));
       },
       {{"MORVANE_DICT_DIR", "words"}}},
      {"PlainAndAlphabetOutOneFile", {"--alphabet-out", "plain.txt", "cipher.txt", "-o", "plain.txt"}, 2,
       "-o and --alphabet-out name one file"},
      {"NewOutputsOneFile", {"--alphabet-out", "new.txt", "--report", "./new.txt", "cipher.txt", "-o", "plain.txt"}, 2,
       "--alphabet-out and --report name one file"},
      {"OutputFolderMissing", {"cipher.txt", "-o", "nowhere/plain.txt"}, 7, "cannot create 'nowhere/plain.txt'"},
      {"TrainOutputIsText", {"--train", "--model-out", "cipher.txt", "cipher.txt"}, 6, "is the text 'cipher.txt'"},
      {"TrainTooFewLetters", {"--train", "--model-out", "m.model", "cipher.txt"}, 3, "training needs at least"},
  };
  return cases;
}

class BadInputTest : public ::testing::TestWithParam<BadCase> {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  }
  ScratchDir dir;
};

TEST_P(BadInputTest, RefusedWithItsStatusAndNothingWritten) {
  const BadCase& c = GetParam();
  const std::string cipher = uniform_letters(300, 2);
  write_file("cipher.txt", cipher);
  write_file("plain.txt", "old");
  write_file("alph.txt", letters_alphabet());
  std::vector<std::string> known{"cipher.txt", "plain.txt", "alph.txt"};
  c.setup();
  for (const std::string& f : other_files(known)) known.push_back(f);

  std::vector<std::string> args = c.args;
  // Runs that must not reach the model are given the real one, so that it is not the
  // model that stops them.
  if (std::find(args.begin(), args.end(), "--model") == args.end() &&
      std::find(args.begin(), args.end(), "--train") == args.end())
    args.insert(args.begin(), {"--model", model_path()});
  const RunResult r = solve(args, {}, c.env);

  expect_refused(r, c.status, c.message);
  EXPECT_EQ(read_file("plain.txt"), "old");
  EXPECT_EQ(read_file("cipher.txt"), cipher);
  EXPECT_EQ(other_files(known), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputTest, ::testing::ValuesIn(bad_cases()),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace morvane::test::solver
