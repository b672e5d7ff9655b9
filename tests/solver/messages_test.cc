// morvane-solve in the user's language, run as users run it: the locale's variables pick
// the Russian catalogue of the build tree or keep the English, counted things take the
// Russian plural forms, and numbers and the C library's texts stay readable in any locale.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

const std::vector<std::string> kLocaleVariables = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE",
                                                   "LC_NUMERIC", "MORVANE_LOCALE_DIR"};

// A run with none of the caller's locale variables, the build tree's catalogues and `env`.
RunResult run_in_locale(std::map<std::string, std::string> env, const std::vector<std::string>& args) {
  Launch l;
  l.binary = binary();
  l.args = args;
  l.unset = kLocaleVariables;
  env.emplace("MORVANE_LOCALE_DIR", MORVANE_SOLVE_TEST_LOCALE_DIR);
  l.env = env;
  return run(l);
}

const std::map<std::string, std::string> kRussian = {{"LANGUAGE", "ru"}, {"LC_ALL", "C.UTF-8"}};

class MessagesTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

struct LocaleCase {
  const char* name;
  std::map<std::string, std::string> env;
  bool russian;
};

// The variables choose the language as gettext reads them; the English is byte for byte
// the program's own text wherever no Russian is asked for or none can be found.
TEST_F(MessagesTest, LocaleVariablesChooseTheLanguage) {
  const std::vector<LocaleCase> cases = {
      {"LanguageOverUtf8C", {{"LANGUAGE", "ru"}, {"LC_ALL", "C.UTF-8"}}, true},
      {"LanguageListWithLang", {{"LANGUAGE", "ru:en"}, {"LANG", "C.UTF-8"}}, true},
      {"FirstLanguageWithoutCatalogue", {{"LANGUAGE", "de:ru"}, {"LC_MESSAGES", "C.UTF-8"}}, true},
      {"PlainCIgnoresLanguage", {{"LANGUAGE", "ru"}, {"LC_ALL", "C"}}, false},
      {"PosixIgnoresLanguage", {{"LANGUAGE", "ru"}, {"LC_ALL", "POSIX"}}, false},
      {"NoLocaleVariables", {}, false},
      {"Utf8CAlone", {{"LANG", "C.UTF-8"}}, false},
      {"OtherLanguageOnly", {{"LANGUAGE", "de"}, {"LC_ALL", "C.UTF-8"}}, false},
      {"NoCatalogueFolder", {{"LANGUAGE", "ru"}, {"LC_ALL", "C.UTF-8"}, {"MORVANE_LOCALE_DIR", "/nonexistent"}}, false},
  };
  write_file("short.txt", cp("КОРОТКИЙ ТЕКСТ"));
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_in_locale(c.env, {"--train", "--model-out", "m.model", "short.txt"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, c.russian
                         ? "morvane-solve: в текстах 13 букв, а для обучения нужно не меньше 2000; ничего не записано\n"
                         : "morvane-solve: the texts hold 13 letters; training needs at least 2000; nothing written\n");
    EXPECT_FALSE(file_exists("m.model"));
  }
}

// A usage error and the pointer to the help, each in the language asked for.
TEST_F(MessagesTest, UsageErrorInEitherLanguage) {
  write_file("c.txt", cp("ПРОБНЫЙ ТЕКСТ"));
  const RunResult ru = run_in_locale(kRussian, {"--encoding", "xx", "c.txt"});
  EXPECT_EQ(ru.status, 2);
  EXPECT_EQ(ru.err, "morvane-solve: --encoding принимает одно из значений utf8, cp1251, koi8-r, cp866, а не 'xx'\n"
                    "Попробуйте 'morvane-solve --help'.\n");
  const RunResult en = run_in_locale({{"LC_ALL", "C"}, {"LANGUAGE", "ru"}}, {"--encoding", "xx", "c.txt"});
  EXPECT_EQ(en.status, 2);
  EXPECT_EQ(en.err, "morvane-solve: --encoding takes one of utf8, cp1251, koi8-r, cp866, not 'xx'\n"
                    "Try 'morvane-solve --help'.\n");
}

// The help in Russian under a Russian locale, every line within 80 columns; in English
// under C.
TEST_F(MessagesTest, HelpInEitherLanguage) {
  const RunResult ru = run_in_locale(kRussian, {"--help"});
  EXPECT_EQ(ru.status, 0);
  EXPECT_TRUE(ru.out.starts_with("Использование: morvane-solve [ПАРАМЕТРЫ] CIPHER...\n")) << ru.out;
  EXPECT_NE(ru.out.find("\nКоды завершения:\n"), std::string::npos) << ru.out;
  std::size_t start = 0, line_no = 1;
  for (std::size_t end; (end = ru.out.find('\n', start)) != std::string::npos; start = end + 1, ++line_no) {
    std::size_t columns = 0;
    for (std::size_t i = start; i < end; ++i) columns += (static_cast<unsigned char>(ru.out[i]) & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u) << "line " << line_no << ": " << ru.out.substr(start, end - start);
  }
  const RunResult en = run_in_locale({{"LC_ALL", "C"}, {"LANGUAGE", "ru"}}, {"--help"});
  EXPECT_EQ(en.status, 0);
  EXPECT_TRUE(en.out.starts_with("Usage: morvane-solve [OPTIONS] CIPHER")) << en.out;
}

// A count takes the Russian form its last digits call for (1, 21: буква; 2-4, 22:
// буквы; 5-20, 11-14, 25: букв), and English its own two.
TEST_F(MessagesTest, CountsTakeTheirPluralForms) {
  const std::vector<std::pair<int, const char*>> russian = {
      {1, "1 буква,"},   {2, "2 буквы,"},   {4, "4 буквы,"},   {5, "5 букв,"},     {11, "11 букв,"},
      {12, "12 букв,"},  {14, "14 букв,"},  {21, "21 буква,"}, {22, "22 буквы,"},  {25, "25 букв,"},
      {111, "111 букв,"}, {101, "101 буква,"}};
  for (const auto& [n, form] : russian) {
    write_file("t.txt", std::string(static_cast<std::size_t>(n), static_cast<char>(0x80)));
    const RunResult r = run_in_locale(kRussian, {"--train", "--model-out", "m.model", "t.txt"});
    EXPECT_EQ(r.status, 3) << n;
    EXPECT_NE(r.err.find(std::string("в текстах ") + form), std::string::npos) << n << ": " << r.err;
  }
  for (const auto& [n, form] : std::vector<std::pair<int, const char*>>{{1, "hold 1 letter;"}, {2, "hold 2 letters;"}}) {
    write_file("t.txt", std::string(static_cast<std::size_t>(n), static_cast<char>(0x80)));
    const RunResult r = run_in_locale({{"LC_ALL", "C"}}, {"--train", "--model-out", "m.model", "t.txt"});
    EXPECT_NE(r.err.find(form), std::string::npos) << n << ": " << r.err;
  }
}

// The C library's error text comes in UTF-8 like the catalogue's (under LC_CTYPE=C it
// would be transliterated),
// and the model's figures are written with a decimal point, in Russian too.
TEST_F(MessagesTest, ErrorTextsAndNumbersInRussian) {
  RunResult r = run_in_locale(kRussian, {"--train", "--model-out", "m.model", "missing.txt"});
  EXPECT_EQ(r.status, 7);
  // Without its own Russian catalogue the C library says it in English, never transliterated.
  const bool libc_russian = std::filesystem::exists("/usr/share/locale/ru/LC_MESSAGES/libc.mo");
  EXPECT_EQ(r.err, std::string("morvane-solve: не удаётся открыть 'missing.txt': ") +
                       (libc_russian ? "Нет такого файла или каталога" : "No such file or directory") + "\n");

  write_file("long.txt", russian_like(3000, 5u));
  r = run_in_locale(kRussian, {"--train", "--model-out", "m.model", "long.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex("^morvane-solve: модель, обученная на 3000 буквах, записана в "
                                                  "'m\\.model' \\(русский текст — -?[0-9]+\\.[0-9]{3} ната на букву, "
                                                  "случайные буквы — -?[0-9]+\\.[0-9]{3}\\)\n$")))
      << r.err;
  EXPECT_TRUE(file_exists("m.model"));
}

// What programs read stays the same in every language: the JSON keys and code values,
// the numbers in it, the CSV table and the plaintext are byte for byte those of the C
// locale.
TEST_F(MessagesTest, JsonCsvAndPlaintextTheSameInEveryLanguage) {
  if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  std::mt19937 gen(8);
  const std::string alphabet = mixed_alphabet(gen);
  write_file("alph.txt", alphabet);
  write_file("cipher.txt", encipher_layout(russian_like(400, 7u), cp("ЛЕС"), alphabet));
  const std::vector<std::string> args = {"--model", model_path(), "--key", "ЛЕС", "--alphabet", "alph.txt",
                                         "--seed", "1", "--threads", "1", "--json", "cipher.txt", "-o", "plain.txt"};
  const std::map<std::string, std::string> dicts = {{"MORVANE_DICT_DIR", dict_dir()}};
  std::map<std::string, std::string> c_locale = dicts;
  c_locale.emplace("LC_ALL", "C");
  std::map<std::string, std::string> russian = dicts;
  russian.insert(kRussian.begin(), kRussian.end());

  const RunResult english = run_in_locale(c_locale, args);
  ASSERT_TRUE(english.status == 0 || english.status == 1) << english.err;
  const std::string english_plain = read_file("plain.txt");
  const RunResult in_russian = run_in_locale(russian, args);
  ASSERT_EQ(in_russian.status, english.status) << in_russian.err;
  EXPECT_EQ(read_file("plain.txt"), english_plain);
  nlohmann::json a = nlohmann::json::parse(english.out), b = nlohmann::json::parse(in_russian.out);
  a.erase("seconds");
  b.erase("seconds");
  EXPECT_EQ(a.dump(), b.dump());

  // The CSV table: its header and its fields but the time are the C locale's.
  std::vector<std::string> csv_args = args;
  std::replace(csv_args.begin(), csv_args.end(), std::string("--json"), std::string("--csv"));
  const auto without_seconds = [](const std::string& table) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= table.size(); ++i)
      if (i == table.size() || table[i] == ',' || table[i] == '\n') {
        fields.push_back(table.substr(start, i - start));
        start = i + 1;
      }
    if (fields.size() > 19) fields[19] = "";  // the row's "seconds", after the 11 header fields
    return fields;
  };
  const RunResult english_csv = run_in_locale(c_locale, csv_args);
  const RunResult russian_csv = run_in_locale(russian, csv_args);
  EXPECT_TRUE(english_csv.out.starts_with("name,status,verdict,")) << english_csv.out;
  EXPECT_EQ(without_seconds(russian_csv.out), without_seconds(english_csv.out)) << russian_csv.out;
}

}  // namespace
}  // namespace morvane::test::solver
