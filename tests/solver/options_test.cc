// The option parser on its own: a table of command lines, each with the choices it gives
// or the one line of its usage error.
#include "solver/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "solver/key_word.h"
#include "test_util.h"

namespace morvane::solver {
namespace {

ParsedCommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "morvane-solve");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return parse_command_line(static_cast<int>(args.size()), argv.data());
}

TEST(OptionsTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{}, "missing CIPHER"},
      {{"c", "-", "q", "-"}, "standard input '-' is given more than once"},
      {{"-o", "p", "c", "d"}, "-o 'p' names one file, but 2 ciphertexts are given; name a folder with -o DIR/ or --output-dir DIR"},
      {{"-o", "d/", "--output-dir", "e", "c"}, "-o and --output-dir both name the output folder"},
      {{"--report", "r.html", "c", "d"}, "--report writes the page of one ciphertext, but 2 are given"},
      {{"--alphabet-out", "a.txt", "-o", "o/", "c", "d"}, "--alphabet-out writes the alphabet of one ciphertext, but 2 are given"},
      {{"--json", "--csv", "c"}, "--json and --csv both want standard output"},
      {{"--no-plain", "c"}, "--no-plain is only for --json"},
      {{"--force", "-o", "p.txt", "c"}, "--force is only for an output folder (-o DIR/ or --output-dir DIR)"},
      {{"--csv", "-o", "-", "c"}, "--csv and -o - both want standard output"},
      {{"--csv", "--report", "-", "c"}, "--csv and --report - both want standard output"},
      {{"--output-dir", "", "c"}, "--output-dir is an empty file name"},
      {{"-l", "0", "c"}, "--key-length takes N or A-B with 1 <= A <= B <= 64, not '0'"},
      {{"-l", "5-3", "c"}, "--key-length takes N or A-B with 1 <= A <= B <= 64, not '5-3'"},
      {{"-l", "1-65", "c"}, "--key-length takes N or A-B with 1 <= A <= B <= 64, not '1-65'"},
      {{"-s", "-1", "c"}, "--seed takes a number from 0 to 18446744073709551615, not '-1'"},
      {{"-s", "18446744073709551616", "c"}, "--seed takes a number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {{"-j", "0", "c"}, "--threads takes a number from 1 to 1024, not '0'"},
      {{"-j", "1025", "c"}, "--threads takes a number from 1 to 1024, not '1025'"},
      {{"--top", "101", "c"}, "--top takes a number from 1 to 100, not '101'"},
      {{"--effort", "0.05", "c"}, "--effort takes a number from 0.1 to 100, not '0.05'"},
      {{"--effort", "101", "c"}, "--effort takes a number from 0.1 to 100, not '101'"},
      {{"--effort", "-2", "c"}, "--effort takes a number from 0.1 to 100, not '-2'"},
      {{"--effort", "1e1", "c"}, "--effort takes a number from 0.1 to 100, not '1e1'"},
      {{"--effort", "nan", "c"}, "--effort takes a number from 0.1 to 100, not 'nan'"},
      {{"--effort", "2x", "c"}, "--effort takes a number from 0.1 to 100, not '2x'"},
      {{"--train", "--effort", "2", "--model-out", "m", "t"}, "--effort has no meaning with --train"},
      {{"--encoding", "koi8", "c"}, "--encoding takes one of utf8, cp1251, koi8-r, cp866, not 'koi8'"},
      {{"--output-encoding=latin1", "c"}, "--output-encoding takes one of utf8, cp1251, koi8-r, cp866, not 'latin1'"},
      {{"-x", "c"}, "unknown option '-x'"},
      {{"--bogus", "c"}, "unknown or ambiguous option '--bogus'"},
      {{"--json=1", "c"}, "option '--json' takes no value"},
      {{"c", "-k"}, "option -k needs a value"},
      {{"--json", "--report", "-", "c"}, "--json and --report - both want standard output"},
      {{"--json", "c", "-o", "-"}, "--json and -o - both want standard output"},
      {{"--report", "-", "c", "-o", "-"}, "--report - and -o - both want standard output"},
      {{"--alphabet-out", "-", "c"}, "--alphabet-out - and the plaintext both want standard output; name a file with -o FILE"},
      {{"--alphabet-out", "-", "c", "-o", "-"}, "--alphabet-out - and -o - both want standard output"},
      {{"--alphabet-out", "-", "--json", "c", "-o", "p"}, "--json and --alphabet-out - both want standard output"},
      {{"-a", "a.txt", "--alphabet-out", "a.txt", "c"}, "--alphabet-out names the alphabet file given"},
      {{"--report", "", "c"}, "--report is an empty file name"},
      {{"-m", "", "c"}, "--model is an empty file name"},
      {{"", "p"}, "CIPHER is an empty file name"},
      {{"c", "-o", ""}, "--output is an empty file name"},
      {{"c", ""}, "CIPHER is an empty file name"},
      {{"--train", "t"}, "--train needs --model-out FILE"},
      {{"--train", "--model-out", "m"}, "--train needs at least one TEXT"},
      {{"--train", "--model-out", "m", "-k", "АБ", "t"}, "--key has no meaning with --train"},
      {{"--train", "--model-out", "m", "t", ""}, "TEXT is an empty file name"},
      {{"--model-out", "m", "c"}, "--model-out is only for --train"},
      {{"--word-breaks", "yes", "c"}, "--word-breaks takes auto or no, not 'yes'"},
      {{"--word-breaks=maybe", "c"}, "--word-breaks takes auto or no, not 'maybe'"},
      {{"--word-breaks=", "c"}, "--word-breaks takes auto or no, not ''"},
      {{"--word-breaks", "no", "--word-model", "w", "c"}, "--word-model and --word-breaks no exclude each other"},
      {{"--word-model", "", "c"}, "--word-model is an empty file name"},
      {{"--train", "--model-out", "m", "--word-model", "w", "t"}, "--word-model has no meaning with --train"},
      {{"--encipher", "-k", "АБ", "--word-breaks", "no"}, "--word-breaks has no meaning with --encipher"},
      {{"--decipher", "-k", "АБ", "--word-model", "w"}, "--word-model has no meaning with --decipher"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine r = parse(c.args);
    std::string line;
    for (const std::string& a : c.args) line += "[" + a + "]";
    EXPECT_EQ(r.action, Action::usage_error) << line;
    EXPECT_EQ(r.error, c.error) << line;
  }
}

TEST(OptionsTest, ChoicesGiven) {
  ParsedCommandLine r = parse({"-k", "КЛЮЧ", "-l", "3-7", "-a", "a.txt", "--alphabet-out", "-", "-s", "42",
                               "-j", "3", "--top", "5", "--effort", "2.5", "--report=r.html", "--encoding", "cp866", "-q", "c.txt", "-o", "p.txt"});
  ASSERT_EQ(r.action, Action::run) << r.error;
  const Options& o = r.options;
  EXPECT_EQ(o.cipher, "c.txt");
  EXPECT_EQ(o.plain, "p.txt");
  EXPECT_EQ(o.key_word, "КЛЮЧ");
  EXPECT_EQ(o.min_key_len, 3);
  EXPECT_EQ(o.max_key_len, 7);
  EXPECT_TRUE(o.key_len_given);
  EXPECT_EQ(o.alphabet, "a.txt");
  EXPECT_EQ(o.alphabet_out, "-");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.threads, 3);
  EXPECT_EQ(o.top, 5);
  EXPECT_TRUE(o.top_given);
  EXPECT_EQ(o.effort, 2.5);
  EXPECT_EQ(o.report, "r.html");
  EXPECT_EQ(o.encoding, Encoding::cp866);
  EXPECT_TRUE(o.quiet);

  r = parse({"--train", "--model-out", "-", "a.txt", "-"});
  ASSERT_EQ(r.action, Action::run) << r.error;
  EXPECT_TRUE(r.options.train);
  EXPECT_EQ(r.options.model_out, "-");
  EXPECT_EQ(r.options.texts, (std::vector<std::string>{"a.txt", "-"}));

  // Every operand is a ciphertext; -o names a folder when it ends with a slash or is one.
  test::ScratchDir dir;
  std::filesystem::create_directory("out");
  for (const char* out : {"out", "out/", "new/"}) {
    r = parse({"-o", out, "a.txt", "-", "b/c.txt"});
    ASSERT_EQ(r.action, Action::run) << r.error;
    EXPECT_EQ(r.options.ciphers, (std::vector<std::string>{"a.txt", "-", "b/c.txt"}));
    EXPECT_EQ(r.options.output_dir, out);
    EXPECT_FALSE(r.options.plain.has_value());
  }
  EXPECT_EQ(output_name("out", "b/c.txt"), "out/c.txt");
  EXPECT_EQ(output_name("out/", "a.txt"), "out/a.txt");
  EXPECT_EQ(output_name("out", "-"), "out/stdin.txt");

  r = parse({"-"});
  ASSERT_EQ(r.action, Action::run);
  EXPECT_EQ(r.options.cipher, "-");
  EXPECT_FALSE(r.options.plain.has_value());
  EXPECT_EQ(r.options.min_key_len, 1);
  EXPECT_EQ(r.options.max_key_len, 16);

  // --word-breaks takes its value joined or as the next word; alone it is auto.
  const struct {
    std::vector<std::string> args;
    std::optional<bool> breaks;
    std::vector<std::string> ciphers;
  } breaks_cases[] = {
      {{"c"}, std::nullopt, {"c"}},
      {{"--word-breaks", "no", "c"}, false, {"c"}},
      {{"--word-breaks=no", "c"}, false, {"c"}},
      {{"c", "--word-breaks", "auto", "d"}, true, {"c", "d"}},
      {{"--word-breaks", "c"}, true, {"c"}},
      {{"c", "--word-breaks"}, true, {"c"}},
      {{"--word-breaks", "./no"}, true, {"./no"}},
  };
  for (const auto& c : breaks_cases) {
    r = parse(c.args);
    ASSERT_EQ(r.action, Action::run) << r.error;
    EXPECT_EQ(r.options.word_breaks, c.breaks) << c.args.front();
    EXPECT_EQ(r.options.ciphers, c.ciphers) << c.args.front();
  }
  r = parse({"--word-model", "w.model", "--model", "m.model", "c"});
  ASSERT_EQ(r.action, Action::run) << r.error;
  EXPECT_EQ(r.options.word_model, "w.model");
  r = parse({"--train", "--word-breaks", "--model-out", "m", "t"});
  ASSERT_EQ(r.action, Action::run) << r.error;
  EXPECT_EQ(r.options.word_breaks, true);
  EXPECT_EQ(r.options.texts, std::vector<std::string>{"t"});

  EXPECT_EQ(parse({"--help", "--bogus"}).action, Action::help);
  EXPECT_EQ(parse({"-V"}).action, Action::version);
}

// The dictionaries are read a line at a time, and a file with a line no word could fill
// counts as one that cannot be read.
TEST(DictionaryReadTest, LinesAreBounded) {
  test::ScratchDir dir;
  const std::string words = test::cp("КОТ\r\nЛЕС\nДОМ");  // the last line without its end
  std::ofstream("3.", std::ios::binary) << words;
  const auto found = look_up("3.", {test::cp("ДОМ"), test::cp("ЛЕС"), test::cp("СОН")});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(dictionary_keys("3.", 3).size(), 3u);

  std::ofstream("long.", std::ios::binary) << words << "\n" << std::string(257, '\x80') << "\n" << test::cp("СОН\n");
  EXPECT_FALSE(look_up("long.", {test::cp("КОТ")}).has_value());
  EXPECT_TRUE(dictionary_keys("long.", 3).empty());
  std::ofstream("edge.", std::ios::binary) << std::string(256, '\x80') << "\n" << test::cp("СОН\n");
  EXPECT_EQ(look_up("edge.", {test::cp("СОН")}), std::vector<bool>{true});

  EXPECT_FALSE(look_up("missing.", {test::cp("КОТ")}).has_value());
  EXPECT_FALSE(look_up(".", {test::cp("КОТ")}).has_value());  // a folder is no dictionary
}

}  // namespace
}  // namespace morvane::solver
