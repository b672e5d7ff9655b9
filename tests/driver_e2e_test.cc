// Runs of the built binary that read best as code: tables of command lines, links and
// unwritable results, long sources, and the console conversion of every upper byte.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "test_util.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kUsage = cp(
    "\nMORVANE 1.0 - шифр Виженера со смешанным алфавитом\n"
    "Шифрование, декодирование и вскрытие русских текстов в кодировке 866\n"
    "\nСинтаксис:\n"
    "morvane.exe <d|e|k> <source_file> <writeto_file> <key_word> <alph_file>                    \n"
    "\te - Шифрует\n"
    "\td - Расшифровывает\n"
    "\tk - Декодирует                    \n"
    "\t<source_file> - файл с входящими данными                    \n"
    "\t<writeto_file> - файл для сброса результатов                    \n"
    "\t<key_word> - Ключевое слово (для режимов e,k)                    \n"
    "\t<alph_file> - файл с алфавитом\n"
    "                    \n"
    "\n"
    "\tПримечание: Программа работает только с большими\n"
    "\tбуквами русского алфавита\n");

const std::string kStandard = cp("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
const std::string kBadKey = cp("\nКлючевое слово должно состоять из больших русских букв (А-Я)!\n");
const std::string kFallback = cp("Файл не найден. Используется findalpha!\n");

// ---------------------------------------------------------------- command line

// No arguments at all: e2e/001-usage-no-arguments.
TEST(CommandLine, UsageScreenForBadOrIncompleteCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"ee", "src.txt", "res.txt", cp("КЛЮЧ"), "alph.txt"},
      {"ek", "src.txt", "res.txt", cp("КЛЮЧ"), "alph.txt"},
      {"dd", "src.txt", "res.txt"},
      {"e"},
      {"e", "src.txt", "res.txt", cp("КЛЮЧ")},
      {"k", "src.txt", "res.txt"},
      {"k", "src.txt"},
      {"d", "src.txt"},
      {"d"},
  };
  for (const auto& args : cases) {
    ScratchDir dir;
    write_file("src.txt", cp("ПРИВЕТ"));
    write_file("alph.txt", kMixed);
    const RunResult r = run_binary(args);
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(r.status, 48);
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(file_exists("res.txt"));
    EXPECT_EQ(read_file("src.txt"), cp("ПРИВЕТ"));
  }
}

// Mode E: e2e/007-capital-mode-letter-runs-nothing.
// Any mode letter but e, k and d (the capitals too, e2e/007) gets the usage screen and
// opens nothing: the source need not exist, and the result keeps what it held.
TEST(CommandLine, OtherModeLetterGetsTheUsageScreenAndOpensNothing) {
  for (const std::string mode : {"K", "D", "x", "1", "", " "}) {
    for (const std::string source : {"src.txt", "missing.txt"}) {
      SCOPED_TRACE("mode '" + mode + "', " + source);
      ScratchDir dir;
      write_file("src.txt", cp("ПРИВЕТ"));
      write_file("res.txt", "old contents\n");
      const RunResult r = run_binary({mode, source, "res.txt", cp("КЛЮЧ"), "none.txt"});
      EXPECT_EQ(r.status, 48);
      EXPECT_EQ(r.out, kUsage);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(read_file("res.txt"), "old contents\n");
      EXPECT_FALSE(file_exists("alph_our.txt"));
    }
  }
}

// Mode e: e2e/006-missing-source-keeps-result; mode d: BadInput.SourceThatCannotBeOpened.
TEST(CommandLine, MissingSourceLeavesResultUntouchedInModeK) {
  ScratchDir dir;
  write_file("res.txt", "old contents\n");
  write_file("alph.txt", kMixed);
  const RunResult r = run_binary({"k", "missing.txt", "res.txt", cp("КЛЮЧ"), "alph.txt"});
  EXPECT_EQ(r.status, 53);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "\nSource file not found!: No such file or directory\n");
  EXPECT_EQ(read_file("res.txt"), "old contents\n");
}

// ---------------------------------------------------------------- key word

TEST(KeyWord, RefusedBeforeTheResultFileIsOpened) {
  const std::vector<std::string> keys = {
      "",
      "KEY",                 // Latin
      "КЛЮЧ1",               // a digit behind the letters
      "КЛ-Ч",                // a dash
      "КЛ ЮЧ",               // a blank
      "ключ\xEF\xBC\x81",     // a character that code page 866 lacks
      std::string("\x8A\x8B\xFF", 3),  // a byte that is no letter, not UTF-8
      "К\xD0",               // broken UTF-8
  };
  for (const std::string mode : {"e", "k"}) {
    for (const auto& key : keys) {
      SCOPED_TRACE(mode + " key '" + key + "'");
      for (const bool result_exists : {false, true}) {
        // e2e/015-key-word-refused runs this one.
        if (mode == "e" && key == "КЛ-Ч" && !result_exists) continue;
        ScratchDir dir;
        write_file("src.txt", cp("ПРИВЕТ"));
        write_file("alph.txt", kMixed);
        if (result_exists) write_file("res.txt", "old contents\n");
        const RunResult r = run_binary({mode, "src.txt", "res.txt", key, "alph.txt"});
        EXPECT_EQ(r.status, 48);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, kBadKey);
        if (result_exists)
          EXPECT_EQ(read_file("res.txt"), "old contents\n");
        else
          EXPECT_FALSE(file_exists("res.txt"));
      }
    }
  }
}

// A key word in UTF-8 or code page 866, in small letters or capitals, Ё as Е (e2e/021
// runs small UTF-8 letters with Ё): one cipher for each word.
TEST(KeyWord, SpellingsOfOneWordGiveOneCipher) {
  ScratchDir dir;
  const std::string plain = cp("ШИФРОВАНИЕ ТЕКСТА С ПОМОЩЬЮ КЛЮЧА");
  write_file("src.txt", plain);
  write_file("alph.txt", kMixed);
  struct Case {
    std::string capitals;
    std::vector<std::string> spellings;
  };
  const std::vector<Case> cases = {
      {cp("ЯЩИК"), {"ЯЩИК", cp("ЯЩИК"), "ящик", cp("ящик"), "ЯщИк", cp("ЯщИк")}},
      {cp("ЕЖИК"), {"ЁЖИК", cp("ЁЖИК"), "ёжик", cp("ёжик")}},
      {cp("ПРЯМО"), {"прямо", cp("прямо")}},  // р..я lie apart from а..п in code page 866
  };
  for (const Case& c : cases) {
    const std::string want = encipher(letters_of(plain), c.capitals, kMixed);
    for (const std::string& key : c.spellings) {
      for (const std::string console : {"cp866", "utf8"}) {
        SCOPED_TRACE(key + " " + console);
        const RunResult r =
            run_binary({"e", "src.txt", "res.txt", key, "alph.txt"}, {}, {{"MORVANE_CONSOLE", console}});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(read_file("res.txt"), want);
      }
    }
  }
}

// ---------------------------------------------------------------- encipher and decipher

TEST(Cipher, DecipherWritesLinesOf77) {
  // Standard alphabet and key index 0: deciphering copies the letters into lines.
  for (const std::size_t count : {0u, 1u, 76u, 77u, 78u, 154u, 155u}) {
    SCOPED_TRACE(count);
    ScratchDir dir;
    std::string text, letters;
    for (std::size_t i = 0; i < count; ++i) {
      const char b = static_cast<char>(0x80 + (i * 7) % 32);
      letters += b;
      text += b;
      if (i % 10 == 9) text += "\r\n";
      if (i % 13 == 0) text += cp(" ж, z 9 Ё ");
    }
    write_file("src.txt", text);
    write_file("alph.txt", kStandard);
    const RunResult r = run_binary({"k", "src.txt", "res.txt", cp("А"), "alph.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, echo_of(kStandard) + kDecodeDone);
    EXPECT_EQ(read_file("res.txt"), in_lines(letters));
  }
  // 77 letters: one line and its line end; 78: a full line, a line end and one letter.
  ScratchDir dir;
  write_file("src.txt", std::string(78, '\x80'));
  write_file("alph.txt", kStandard);
  run_binary({"k", "src.txt", "res.txt", cp("А"), "alph.txt"});
  EXPECT_EQ(read_file("res.txt"), std::string(77, '\x80') + "\r\n" + "\x80");
}

// A source with CRs and a Ctrl-Z: e2e/002 and 003; one without letters, or empty:
// BadInput.SourcesWithoutLetters and e2e/019.
TEST(Cipher, EncipherThenDecipherGivesTheLetters) {
  struct Case {
    const char* name;
    std::string text;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"one key letter", cp("ЯЯЯ АБВ"), cp("В")},
      {"key longer than the text", cp("МИР"), cp("ДЛИННЫЙКЛЮЧЕВОЙ")},
      {"77 letters", std::string(77, '\x9F'), cp("ВГД")},
      {"78 letters", cp("СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ДА ВЫПЕЙ ЧАЮ. ") +
                         cp("ЭХ, ЖИРНЫЕ ЩЁКИ ЮРКОГО ВЫШИБАЛЫ! ВСЕ ЗДЕСЬ"), cp("ЭЮЯ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file("plain.txt", c.text);
    write_file("alph.txt", kMixed + "\r\n");
    const std::string letters = letters_of(c.text);
    const RunResult e = run_binary({"e", "plain.txt", "cipher.txt", c.key, "alph.txt"});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.out, echo_of(kMixed) + kEncodeDone);
    EXPECT_EQ(read_file("cipher.txt"), encipher(letters, c.key, kMixed));
    const RunResult k = run_binary({"k", "cipher.txt", "back.txt", c.key, "alph.txt"});
    EXPECT_EQ(k.status, 0);
    EXPECT_EQ(k.out, echo_of(kMixed) + kDecodeDone);
    EXPECT_EQ(read_file("back.txt"), in_lines(letters));
    EXPECT_EQ(read_file("plain.txt"), c.text);
  }
}

TEST(Cipher, LetterMissingFromAlphabetTakesItsKeyPositionAndPlaceInLine) {
  // Б stands at no position (an "x" of a found alphabet holds its place).
  std::string alph = kMixed;
  alph[5] = 'x';
  ScratchDir dir;
  std::string cipher;
  for (int i = 0; i < 100; ++i) cipher += static_cast<char>(0x80 + (i * 3) % 32);
  write_file("cipher.txt", cipher);
  write_file("alph.txt", alph);
  const std::string key = cp("ГРОЗА");
  const RunResult r = run_binary({"k", "cipher.txt", "plain.txt", key, "alph.txt"});
  EXPECT_EQ(r.status, 0);
  const std::string want = decipher(cipher, key, alph);
  ASSERT_NE(want.find('_'), std::string::npos);
  EXPECT_EQ(read_file("plain.txt"), in_lines(want));
}

TEST(Cipher, SourceOfManyLetters) {
  // More letters than 16-bit counts hold, among other bytes of every kind.
  ScratchDir dir;
  std::minstd_rand gen(20240601);
  const std::vector<std::string> other = {" ", "\r\n", "\n", cp("ж"), "Z", "7", cp("Ё"), "\xFF", "\xFB"};
  std::string text;
  text.reserve(600000);
  while (text.size() < 500000) {
    const auto v = static_cast<unsigned>(gen() % 40);
    if (v < 32)
      text += static_cast<char>(0x80 + v);
    else
      text += other[v - 32 < other.size() ? v - 32 : 0];
  }
  const std::string letters = letters_of(text);
  ASSERT_GT(letters.size(), 70000u);
  write_file("plain.txt", text);
  write_file("alph.txt", kMixed);
  const std::string key = cp("ШИФРОВАЛЬЩИКИ");
  ASSERT_EQ(run_binary({"e", "plain.txt", "cipher.txt", key, "alph.txt"}).status, 0);
  const std::string cipher = read_file("cipher.txt");
  EXPECT_EQ(cipher.size(), letters.size());
  EXPECT_TRUE(cipher == encipher(letters, key, kMixed));
  ASSERT_EQ(run_binary({"k", "cipher.txt", "back.txt", key, "alph.txt"}).status, 0);
  EXPECT_TRUE(read_file("back.txt") == in_lines(letters));
}

// ---------------------------------------------------------------- result file

TEST(ResultFile, TheSourceItselfIsRefused) {
  struct Case {
    const char* name;
    std::string result;  // how the result names src/text.txt; "" = the absolute path
    const char* make;    // a link to create first: "hard", "soft" or nothing
  };
  const std::vector<Case> cases = {
      {"same name", "src/text.txt", nullptr},
      {"another path", "./src/../src/text.txt", nullptr},
      {"absolute path", "", nullptr},
      {"hard link", "other/hard.txt", "hard"},
      {"symbolic link", "other/soft.txt", "soft"},
  };
  const std::string text = cp("ИСХОДНЫЙ ТЕКСТ\r\n");
  for (const std::string mode : {"e", "k", "d"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(mode + " " + c.name);
      ScratchDir dir;
      fs::create_directory("src");
      fs::create_directory("other");
      write_file("src/text.txt", text);
      std::string result = c.result.empty() ? dir.path + "/src/text.txt" : c.result;
      if (c.make && std::string(c.make) == "hard") fs::create_hard_link("src/text.txt", result);
      if (c.make && std::string(c.make) == "soft") fs::create_symlink("../src/text.txt", result);
      // The alphabet is missing too: the refusal comes before the fallback and its key wait.
      const RunResult r = run_binary({mode, "src/text.txt", result, cp("КЛЮЧ"), "none.txt"}, "\n");
      EXPECT_EQ(r.status, 50);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, kSameFile);
      EXPECT_EQ(read_file("src/text.txt"), text);
      if (c.make && std::string(c.make) == "soft") {
        EXPECT_TRUE(fs::is_symlink(result));
      }
    }
  }
}

TEST(ResultFile, CopyOfTheSourceIsNotTheSource) {
  ScratchDir dir;
  write_file("a.txt", cp("ПРИВЕТ"));
  write_file("b.txt", cp("ПРИВЕТ"));
  write_file("alph.txt", kMixed);
  const RunResult r = run_binary({"e", "a.txt", "b.txt", cp("АБ"), "alph.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("b.txt"), cp("НПДЧБС"));
}

// Mode e into a missing folder: e2e/014-result-cannot-be-created.
TEST(ResultFile, CannotBeCreated) {
  struct Case {
    std::string mode;
    std::string name;
    std::string reason;
  };
  std::vector<Case> cases = {{"k", "no_such_folder/res.txt", "No such file or directory"}};
  for (const std::string mode : {"e", "k"}) {
    cases.push_back({mode, "folder", "Is a directory"});
    cases.push_back({mode, "src.txt/res.txt", "Not a directory"});
    if (::geteuid() != 0) cases.push_back({mode, "readonly.txt", "Permission denied"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode + " " + c.name);
    ScratchDir dir;
    write_file("src.txt", cp("ПРИВЕТ"));
    write_file("alph.txt", kMixed);
    fs::create_directory("folder");
    write_file("readonly.txt", "old contents\n");
    ::chmod("readonly.txt", 0444);
    const RunResult r = run_binary({c.mode, "src.txt", c.name, cp("КЛЮЧ"), "alph.txt"});
    EXPECT_EQ(r.status, 53);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\nResult file cannot be created!: " + c.reason + "\n");
    EXPECT_EQ(read_file("src.txt"), cp("ПРИВЕТ"));
    EXPECT_EQ(read_file("readonly.txt"), "old contents\n");
  }
}

// ---------------------------------------------------------------- alphabet file

TEST(AlphabetFile, FallbackWorksWithoutAnyAnswer) {
  // The end of the answers is a key like any other: the run goes on.
  ScratchDir dir;
  write_file("src.txt", cp("ПРИВЕТ"));
  write_file("alph_our.txt", kMixed);
  const RunResult r = run_binary({"e", "src.txt", "res.txt", cp("АБ"), "none.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kFallback + echo_of(kMixed) + kEncodeDone);
  EXPECT_EQ(read_file("res.txt"), cp("НПДЧБС"));
  EXPECT_EQ(read_file("alph_our.txt"), kMixed);
}

// Mode k: e2e/005-no-alphabet-file-at-all.
TEST(AlphabetFile, NoFallbackWithoutAlphOurInModeE) {
  ScratchDir dir;
  write_file("src.txt", cp("ПРИВЕТ"));
  const RunResult r = run_binary({"e", "src.txt", "res.txt", cp("АБ"), "none.txt"}, "\n");
  EXPECT_EQ(r.status, 53);
  EXPECT_EQ(r.out, kFallback);
  EXPECT_EQ(r.err, "\nAlphabet file alph_our.txt not found!: No such file or directory\n");
  EXPECT_EQ(read_file("src.txt"), cp("ПРИВЕТ"));
  EXPECT_FALSE(file_exists("alph_our.txt"));
}

class FallbackKeyWait : public ConsoleTest {};

TEST_F(FallbackKeyWait, TakesOneAnswerLine) {
  write_file("src.txt", cp("ПРИВЕТ"));
  write_file("alph_our.txt", kMixed);
  answers("any key\nnext answer\n");
  std::vector<std::string> args = {"morvane", "e", "src.txt", "res.txt", cp("АБ"), "none.txt"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  EXPECT_EQ(morvane::run(static_cast<int>(args.size()), argv.data()), 0);
  EXPECT_EQ(out(), kFallback + echo_of(kMixed) + kEncodeDone);
  char rest[64] = {};
  ASSERT_NE(std::fgets(rest, sizeof rest, console.in), nullptr);
  EXPECT_STREQ(rest, "next answer\n");
  EXPECT_EQ(read_file("res.txt"), cp("НПДЧБС"));
}

// e2e/018-long-alphabet-file-name names an alphabet of 18 characters; this one is
// longer than any short buffer of a name would hold.
TEST(AlphabetFile, LongNamesAreUsedWhole) {
  ScratchDir dir;
  const std::string name = "a_rather_long_alphabet_file_name_for_the_mixed_alphabet.txt";
  write_file(name, kMixed);
  write_file(name.substr(0, 11), kStandard);
  write_file("alph_our.txt", kStandard);
  write_file("src.txt", cp("ПРИВЕТ"));
  const RunResult r = run_binary({"e", "src.txt", "res.txt", cp("АБ"), name});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, echo_of(kMixed) + kEncodeDone);
  EXPECT_EQ(read_file("res.txt"), cp("НПДЧБС"));
}

// ---------------------------------------------------------------- console

TEST(Console, Utf8ShowsEveryUpperByteAsItsCodePage866Character) {
  struct Case {
    int first;          // the alphabet file holds the bytes first..first+31
    const char* shown;  // what the echo shows for them, before the blanks
  };
  const std::vector<Case> cases = {
      {0x80, "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
      {0xA0, "абвгдежзийклмноп░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"},
      {0xC0, "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"},
      {0xE0, "рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00A0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    ScratchDir dir;
    std::string alph;
    for (int b = c.first; b < c.first + 32; ++b) alph += static_cast<char>(b);
    write_file("alph.txt", alph);
    write_file("src.txt", "");
    const RunResult r =
        run_binary({"e", "src.txt", "res.txt", cp("А"), "alph.txt"}, {}, {{"MORVANE_CONSOLE", "utf8"}});
    EXPECT_EQ(r.status, 0);
    std::string want;
    const std::string shown = c.shown;
    for (std::size_t i = 0; i < shown.size();) {
      std::size_t len = 1;
      const auto b0 = static_cast<unsigned char>(shown[i]);
      if (b0 >= 0xE0) len = 3;
      else if (b0 >= 0xC0) len = 2;
      want += shown.substr(i, len) + " ";
      i += len;
    }
    EXPECT_EQ(r.out, want + "\nКодирование завершено.");
    // Without the override a pipe takes code page 866, whatever the locale.
    const RunResult plain = run_binary({"e", "src.txt", "res.txt", cp("А"), "alph.txt"}, {},
                                       {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(plain.out, echo_of(alph) + kEncodeDone);
  }
}

}  // namespace
}  // namespace morvane::test
