// The table of bad inputs, run end to end against the built binary: sources that cannot
// be read, read once only or change under the program, results that cannot be written,
// garbage, empty and very long files, broken alphabets and dictionaries, and the end of
// the answers at every question of mode d. Every run has a time limit; none may end by a
// signal, and each leaves its files as the row says.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/tallies.h"
#include "test_util.h"

extern char** environ;

namespace morvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kTimeLimit = 60s;

// ---------------------------------------------------------------- running the binary

// A whole run with every answer given at once.
RunResult run(const std::vector<std::string>& args, std::string_view answers = {},
              const std::map<std::string, std::string>& env = {}, const std::vector<std::string>& wrapper = {}) {
  return morvane::test::run({.args = args, .env = env, .wrapper = wrapper}, answers);
}

// Neither a crash nor a hang: the least that every row asks.
#define EXPECT_SOUND(o)                                    \
  do {                                                     \
    EXPECT_FALSE((o).timed_out) << "killed after 60 s";    \
    EXPECT_LT((o).status, 128) << "ended by a signal";     \
  } while (0)

// Running as the user nobody, so that file permissions hold for a root test run too.
// Empty when that is not possible; {} (no wrapper) when the tests do not run as root.
std::optional<std::vector<std::string>> unprivileged() {
  if (::geteuid() != 0) return std::vector<std::string>{};
  const std::vector<std::string> w = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  if (::access(w[0].c_str(), X_OK) != 0) return std::nullopt;
  std::vector<std::string> argv_s = w;
  argv_s.push_back("/bin/true");
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) return std::nullopt;
  return w;
}

// ---------------------------------------------------------------- texts and the cipher model

const std::string kNoAnswer = cp("\nВвод закончился, ответа на вопрос нет.\n");
const std::string kKeyLenPrompt = cp("\nВведите ваш вариант:");
const std::string kNoWordFound = cp("\nВ словаре не нашлось подходящего слова. Введите ключевое слово:");
const std::string kChangeQuestion = cp("\nХотите внести изменения? ('Enter' - Да)");
const std::string kAlphQuestion = cp("\nВы знаете смешанный алфавит? ('Enter' - Да)");

// The 32 positions that an alphabet file gives: its first 32 bytes as read, 0xFF past its end.
std::string alphabet_of(const std::string& file) {
  std::string a = as_read(file).substr(0, 32);
  a.resize(32, '\xFF');
  return a;
}

// A deciphered result: letters and "_" in lines of 77 with CR LF, nothing else. The
// letters without the line ends, or nullopt when the file breaks that form.
std::optional<std::string> result_letters(const std::string& bytes) {
  std::string s;
  for (const char c : bytes)
    if (c != '\r' && c != '\n') {
      if (!is_letter(static_cast<unsigned char>(c)) && c != '_') return std::nullopt;
      s += c;
    }
  if (in_lines(s) != bytes) return std::nullopt;
  return s;
}

std::string random_bytes(std::size_t n, unsigned salt, bool ctrl_z) {
  std::mt19937 rng(salt);
  std::string s(n, '\0');
  for (char& c : s) {
    do c = static_cast<char>(rng() & 0xFF);
    while (!ctrl_z && c == 0x1A);
  }
  return s;
}

std::string all_bytes(bool ascending) {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(ascending ? b : 255 - b);
  return s;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
  return n;
}

// A scratch folder holding plain.txt (6000 letters of Russian frequencies in lines),
// its ciphertext cipher.txt under kKey and the mixed alphabet alph.txt, and 5. with kKey.
class BadInput : public testing::Test {
 protected:
  void SetUp() override {
    letters = russian_like(6000, 5150);
    std::string plain;
    for (std::size_t i = 0; i < letters.size(); ++i) plain += letters[i] + std::string(i % 60 == 59 ? "\n" : "");
    write_file("plain.txt", plain);
    write_file("alph.txt", kMixed);
    write_file("5.", kDictionary);
    cipher = encipher(letters, kKey, kMixed);
    write_file("cipher.txt", cipher);
  }

  // Mode d on cipher.txt into out.txt.
  RunResult break_it(const std::vector<std::string>& answers, const std::map<std::string, std::string>& env = {}) {
    return run({"d", "cipher.txt", "out.txt"}, answer_lines(answers), env);
  }

  ScratchDir dir;
  std::string letters;  // the letters of plain.txt
  std::string cipher;
};

// ---------------------------------------------------------------- source and result files

// A missing source and a result in a missing folder are e2e/006 and e2e/014 in mode e
// and rows of driver_e2e_test.cc in mode k; here the remaining modes and kinds.
TEST_F(BadInput, SourceThatCannotBeOpened) {
  fs::create_directory("folder");
  struct Case {
    std::string mode, source, reason;
  };
  const std::vector<Case> cases = {
      {"d", "missing.txt", "No such file or directory"},
      {"e", "folder", "Is a directory"},
      {"k", "folder", "Is a directory"},
      {"d", "folder", "Is a directory"},
      {"d", "plain.txt/x", "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode + " " + c.source);
    const RunResult o = run({c.mode, c.source, "res.txt", kKey, "alph.txt"}, "n\n5\n");
    EXPECT_SOUND(o);
    EXPECT_EQ(o.status, 53);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "\nSource file not found!: " + c.reason + "\n");
    EXPECT_FALSE(file_exists("res.txt"));
    EXPECT_FALSE(file_exists("alph_our.txt"));
    EXPECT_TRUE(fs::is_directory("folder"));
  }
}

TEST_F(BadInput, PermissionsHoldForTheUserNobody) {
  const auto wrapper = unprivileged();
  if (!wrapper) GTEST_SKIP() << "cannot run as the user nobody";
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  write_file("secret.txt", cp("ТАЙНА"));
  ::chmod("secret.txt", 0);
  write_file("readonly.txt", "old contents\n");
  ::chmod("readonly.txt", 0444);
  for (const std::string mode : {"e", "k", "d"}) {
    SCOPED_TRACE(mode);
    const RunResult unreadable = run({mode, "secret.txt", "res.txt", kKey, "alph.txt"}, "n\n5\n", {}, *wrapper);
    EXPECT_SOUND(unreadable);
    EXPECT_EQ(unreadable.status, 53);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "\nSource file not found!: Permission denied\n");
    EXPECT_FALSE(file_exists("res.txt"));

    const RunResult readonly = run({mode, "plain.txt", "readonly.txt", kKey, "alph.txt"}, "n\n5\n", {}, *wrapper);
    EXPECT_SOUND(readonly);
    EXPECT_EQ(readonly.status, 53);
    EXPECT_EQ(readonly.out, "");
    EXPECT_EQ(readonly.err, "\nResult file cannot be created!: Permission denied\n");
    EXPECT_EQ(read_file("readonly.txt"), "old contents\n");
    EXPECT_FALSE(file_exists("alph_our.txt"));
  }
  EXPECT_EQ(letters_of(read_file("plain.txt")), letters);
}

TEST_F(BadInput, ResultThatCannotBeCreatedInModeD) {
  const RunResult bad = run({"d", "cipher.txt", "no_such_folder/out.txt"}, "n\n5\n");
  EXPECT_SOUND(bad);
  EXPECT_EQ(bad.status, 53);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "\nResult file cannot be created!: No such file or directory\n");
  EXPECT_FALSE(fs::exists("no_such_folder"));
}

// Writes that fail after the result was opened: the run says so and ends with 52 (or,
// where the system refuses the open itself, 53); the file is left as it was.
TEST_F(BadInput, ResultOnAPlaceThatTakesNoWrites) {
  struct Case {
    std::string mode, source, result;
  };
  const std::vector<Case> cases = {
      {"e", "plain.txt", "/dev/full"},     {"k", "cipher.txt", "/dev/full"},
      {"d", "cipher.txt", "/dev/full"},    {"e", "plain.txt", "/proc/version"},
      {"k", "cipher.txt", "/proc/version"}, {"d", "cipher.txt", "/proc/version"},
  };
  const std::string version = read_file("/proc/version");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode + " " + c.result);
    const RunResult o = run({c.mode, c.source, c.result, kKey, "alph.txt"}, answer_lines({"n", "5", "", kKey, "", "alph.txt"}));
    EXPECT_SOUND(o);
    if (o.status == 52) {
      EXPECT_TRUE(o.err.starts_with("\nResult file write error!: ")) << o.err;
      EXPECT_TRUE(o.out.ends_with(c.mode == "e" ? kEncodeDone : kDecodeDone));
    } else {
      EXPECT_EQ(o.status, 53);
      EXPECT_TRUE(o.err.starts_with("\nResult file cannot be created!: ")) << o.err;
    }
    EXPECT_TRUE(o.err.ends_with("\n"));
    EXPECT_EQ(count_of(o.err, "\n"), 2u) << "one report";
  }
  EXPECT_EQ(read_file("/proc/version"), version);
}

// The same file under other names is refused in modes e, k and E by driver_e2e_test.cc;
// mode d refuses it before its first question.
TEST_F(BadInput, ResultIsTheSourceInModeD) {
  fs::create_hard_link("cipher.txt", "hard.txt");
  fs::create_symlink("cipher.txt", "soft.txt");
  for (const std::string result : {"cipher.txt", "./cipher.txt", "hard.txt", "soft.txt"}) {
    SCOPED_TRACE(result);
    const RunResult o = run({"d", "cipher.txt", result}, "n\n5\n");
    EXPECT_SOUND(o);
    EXPECT_EQ(o.status, 50);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kSameFile);
    EXPECT_EQ(read_file("cipher.txt"), cipher);
    EXPECT_FALSE(file_exists("alph_our.txt"));
  }
  EXPECT_TRUE(fs::is_symlink("soft.txt"));
}

// A result file that is the alphabet file would be emptied before the alphabet is read.
TEST_F(BadInput, ResultIsTheAlphabetFile) {
  const std::string alphabet = read_file("alph.txt");
  fs::create_symlink("alph.txt", "link.txt");
  for (const std::string mode : {"e", "k"})
    for (const std::string result : {"alph.txt", "./alph.txt", "link.txt"}) {
      SCOPED_TRACE(mode + " " + result);
      const RunResult o = run({mode, "plain.txt", result, kKey, "alph.txt"});
      EXPECT_SOUND(o);
      EXPECT_EQ(o.status, 50);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(o.err, cp("\nФайл результата совпадает с файлом алфавита!\n"));
      EXPECT_EQ(read_file("alph.txt"), alphabet);
    }
}

// A named pipe is read once, for the letter count; the next pass cannot set it back.
TEST_F(BadInput, SourceThatCannotBeReadTwice) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  for (const std::string mode : {"e", "k", "d"}) {
    SCOPED_TRACE(mode);
    std::thread writer([&] {
      const auto until = std::chrono::steady_clock::now() + kTimeLimit;
      int fd;
      while ((fd = ::open("pipe", O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, 0);
      const std::string text = cipher;
      for (std::size_t off = 0; off < text.size();) {
        const ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
    const RunResult o = run({mode, "pipe", "res.txt", kKey, "alph.txt"}, answer_lines({"n", "5", "", kKey, "", "alph.txt"}));
    writer.join();
    EXPECT_SOUND(o);
    EXPECT_EQ(o.status, 52);
    EXPECT_EQ(o.err, "\nSource file read error!: Illegal seek\n");
    EXPECT_EQ(read_file("res.txt"), "") << "nothing written from a pass that did not happen";
    ::unlink("res.txt");
  }
}

// ---------------------------------------------------------------- contents of the source

TEST_F(BadInput, SourcesWithoutLetters) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"no letters", cp("hello, мир 42 Ёё\r\n\t \xFF\xF0\n")},
      {"letters behind a Ctrl-Z", "abc\x1A" + cp("ПРИВЕТ")},
      {"all 256 bytes ascending (a Ctrl-Z before the letters)", all_bytes(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("src.txt", c.text);
    for (const std::string mode : {"e", "k"}) {
      const RunResult o = run({mode, "src.txt", "res.txt", kKey, "alph.txt"});
      EXPECT_SOUND(o);
      EXPECT_EQ(o.status, 0);
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(o.out, echo_of(kMixed) + (mode == "e" ? kEncodeDone : kDecodeDone));
      EXPECT_EQ(read_file("res.txt"), "");
    }
    ::unlink("alph_our.txt");
    const RunResult d = run({"d", "src.txt", "res.txt"}, answer_lines({"n", "5", "n", "", "n", "n", "n", ""}));
    EXPECT_SOUND(d);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.err, "");
    EXPECT_TRUE(d.out.ends_with(kDecodeDone));
    EXPECT_EQ(read_file("res.txt"), "");
    EXPECT_EQ(read_file("alph_our.txt").size(), 32u);
    EXPECT_EQ(read_file("src.txt"), c.text);
  }
}

// Garbage as the source: only its letters (up to a Ctrl-Z) count, in every mode.
TEST_F(BadInput, BinaryGarbageAsSource) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"all 256 bytes descending", all_bytes(false)},
      {"random bytes", random_bytes(20000, 1, true)},
      {"random bytes without a Ctrl-Z", random_bytes(20000, 2, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("src.txt", c.text);
    const std::string text_letters = letters_of(c.text);
    ASSERT_FALSE(text_letters.empty());
    const RunResult e = run({"e", "src.txt", "res.txt", kKey, "alph.txt"});
    EXPECT_SOUND(e);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(read_file("res.txt"), encipher(text_letters, kKey, kMixed));
    const RunResult k = run({"k", "src.txt", "res.txt", kKey, "alph.txt"});
    EXPECT_SOUND(k);
    EXPECT_EQ(k.status, 0);
    EXPECT_EQ(read_file("res.txt"), in_lines(decipher(text_letters, kKey, kMixed)));
    const RunResult d = run({"d", "src.txt", "res.txt"}, answer_lines({"n", "5", "n", "", "n", kKey, "n", "n", ""}));
    EXPECT_SOUND(d);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.err, "");
    const auto got = result_letters(read_file("res.txt"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), text_letters.size());
    EXPECT_EQ(read_file("src.txt"), c.text);
  }
}

// 5 MB of letters on one line without a line end, as plaintext and as ciphertext.
TEST_F(BadInput, VeryLongLineWithoutLineEnd) {
  const std::string plain = russian_like(5 << 20, 77);
  write_file("long.txt", plain);
  const RunResult e = run({"e", "long.txt", "long_cipher.txt", kKey, "alph.txt"});
  EXPECT_SOUND(e);
  EXPECT_EQ(e.status, 0);
  const std::string long_cipher = read_file("long_cipher.txt");
  EXPECT_TRUE(long_cipher == encipher(plain, kKey, kMixed));
  const RunResult k = run({"k", "long_cipher.txt", "back.txt", kKey, "alph.txt"});
  EXPECT_SOUND(k);
  EXPECT_EQ(k.status, 0);
  EXPECT_TRUE(read_file("back.txt") == in_lines(plain));
  // Mode d finds the key word in the dictionary and deciphers with the named alphabet.
  const RunResult d = run({"d", "long_cipher.txt", "broken.txt"}, answer_lines({"n", "5", "n", "", "n", "", "alph.txt"}));
  EXPECT_SOUND(d);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.err, "");
  EXPECT_EQ(last_printed_word(d.out), kKey);
  EXPECT_TRUE(read_file("broken.txt") == in_lines(plain));
}

// ---------------------------------------------------------------- alphabet files

// Whatever the alphabet file holds, its first 32 bytes as read are the positions (0xFF
// past a short file's end) and modes e and k follow them; nothing else may happen.
TEST_F(BadInput, AlphabetFilesThatAreNoAlphabet) {
  std::string duplicates = kMixed;
  duplicates[5] = duplicates[0];  // a letter twice, Б nowhere
  std::string blanks;
  for (const char c : kMixed.substr(0, 16)) blanks += std::string{c, ' '};
  // Each run goes on with the bytes as they are, and names on the error stream what keeps
  // them from being 32 different letters (for the byte soups, at least that it does).
  struct Case {
    const char* name;
    std::string file;
    std::string what;  // the warning's reason, or empty where only the warning is checked
  };
  const std::vector<Case> cases = {
      {"empty", "", "it is empty"},
      {"short", kMixed.substr(0, 10), "it has only 10 bytes"},
      {"short, ended by a Ctrl-Z", kMixed.substr(0, 20) + "\x1A" + kMixed.substr(20), "it has only 20 bytes"},
      {"a letter twice", duplicates, cp("К") + " more than once"},
      {"blanks between the letters", blanks,
       "bytes 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32 are no capital letters"},
      {"a line end inside", kMixed.substr(0, 8) + "\r\n" + kMixed.substr(8), "byte 9 is no capital letter"},
      {"all 256 bytes ascending", all_bytes(true), ""},
      {"all 256 bytes descending", all_bytes(false), ""},
      {"random bytes", random_bytes(4096, 3, false), ""},
  };
  const std::string warning = "\nWarning: the alphabet file is not 32 different letters: ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("bad_alph.txt", c.file);
    const std::string alph = alphabet_of(c.file);
    const RunResult e = run({"e", "plain.txt", "res.txt", kKey, "bad_alph.txt"});
    EXPECT_SOUND(e);
    EXPECT_EQ(e.status, 0);
    if (c.what.empty()) {
      EXPECT_TRUE(e.err.starts_with(warning)) << e.err;
    } else {
      EXPECT_EQ(e.err, warning + c.what + ".\n");
    }
    EXPECT_EQ(e.out, echo_of(alph) + kEncodeDone);
    EXPECT_EQ(read_file("res.txt"), with_crlf(encipher(letters, kKey, alph)));
    const RunResult k = run({"k", "cipher.txt", "res.txt", kKey, "bad_alph.txt"});
    EXPECT_SOUND(k);
    EXPECT_EQ(k.status, 0);
    EXPECT_EQ(k.out, echo_of(alph) + kDecodeDone);
    EXPECT_EQ(read_file("res.txt"), in_lines(decipher(cipher, kKey, alph)));
    // The same file named in mode d.
    const RunResult d = break_it({"n", "5", "", kKey, "", "bad_alph.txt"});
    EXPECT_SOUND(d);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(read_file("out.txt"), in_lines(decipher(cipher, kKey, alph)));
    EXPECT_EQ(read_file("bad_alph.txt"), c.file);
  }
}

// ---------------------------------------------------------------- dictionaries

// The dictionary is a stream of letters cut into words of the key length. Whatever it
// holds, the search ends normally; when it finds no word it says so and asks for one.
TEST_F(BadInput, DictionariesThatHoldNoUsableWord) {
  struct Case {
    const char* name;
    std::string dict;
    std::string found;  // the word the search keeps; "" = none
  };
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"blank lines only", "\r\n\n \n", ""},
      {"lower case", cp("книга\nзамок\nветер\n"), ""},
      {"Latin", "ZAMOK\nKNIGA\n", ""},
      {"a fragment only", cp("ЗАМО"), ""},
      {"ends in a fragment", cp("ВЕТЕР\nЗАМОК\nЗАМ"), kKey},
      {"last word without a line end", cp("ВЕТЕР\nЗАМОК"), kKey},
      {"words of other lengths", cp("ЗАМКИ\nЗА\nМОК\n"), kKey},  // letters run on across lines
      {"longer words", cp("ЗАМОКЗАМОК\nЗАМОКЗ\n"), kKey},
      {"garbage", random_bytes(3000, 4, false), "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("5.", c.dict);
    ::unlink("alph_our.txt");
    const RunResult o = break_it({"n", "5", "n", "", "n", kKey, "n", "n", ""});
    EXPECT_SOUND(o);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    const bool none = o.out.find(kNoWordFound) != std::string::npos;
    // For the garbage, the word is the one the search itself finds there.
    const std::string found = c.found == "?" ? key_found("cipher.txt", 5, "5.") : c.found;
    EXPECT_EQ(none, found.empty());
    EXPECT_EQ(last_printed_word(o.out), found);
    // Without a word found the typed one is used, and the answer line after it ("n")
    // is still the alphabet question's: the run keeps in step with its answers.
    const std::string key = none ? kKey : found;
    const std::string alph = read_file("alph_our.txt");
    ASSERT_EQ(alph.size(), 32u);
    EXPECT_EQ(read_file("out.txt"), in_lines(decipher(cipher, key, alph)));
  }
}

// ---------------------------------------------------------------- the end of the answers

// The end of the answers before each answer of whole scripts: at a number or a word the
// run ends with 51 and says so, leaving the result empty; at a key it is a key other than
// Enter and the run goes on to its end (at the key-word question: through the whole
// dictionary search and the alphabet recovery).
TEST_F(BadInput, EndOfInputAtEveryQuestionOfModeD) {
  enum Outcome {
    ends,   // status 51, the result empty
    runs,   // status 0, a whole result, no key word shown by a search
    finds,  // the same, the search showing kKey as its best word
  };
  struct Step {
    std::string answer;
    Outcome outcome;  // when the answers end before this one
  };
  struct Script {
    const char* name;
    std::string dict;
    std::vector<Step> steps;
    Outcome complete;  // with every answer given
  };
  std::vector<Step> listing = {{"", ends}};  // the listing of the key lengths: 16 pauses
  for (int i = 0; i < 16; ++i) listing.push_back({"", ends});
  auto with = [](std::vector<Step> head, const std::vector<Step>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  std::vector<Step> pages;  // the letter probabilities: a page a letter
  for (int i = 0; i < 32; ++i) pages.push_back({"", runs});
  const std::vector<Script> scripts = {
      {"typed key word and alphabet file, with both listings", kDictionary,
       with(with(listing, {{"5", ends}, {"", finds}, {cp("ЗАМ"), ends}, {kKey, ends}, {"", runs},
                           {"nosuch.txt", ends}, {"", runs}}),
            with(pages, {{"", runs}})),
       runs},
      {"word found and changed", kDictionary,
       {{"n", ends}, {"5", ends}, {"n", finds}, {"", finds}, {"", finds}, {cp("ЗАМ"), ends}, {kKey, ends},
        {"n", finds}, {"n", finds}, {"", finds}},
       finds},
      {"refused key length, no word found", "",
       {{"n", ends}, {"99", ends}, {"5", ends}, {"n", ends}, {"", ends}, {"n", ends}, {kKey, ends}, {"n", runs},
        {"n", runs}, {"", runs}},
       runs},
  };
  int runs_made = 0;
  for (const auto& s : scripts) {
    write_file("5.", s.dict);
    for (std::size_t end = 0; end <= s.steps.size(); ++end) {
      SCOPED_TRACE(std::string(s.name) + ", answers ending before answer " + std::to_string(end));
      std::vector<std::string> answers;
      for (std::size_t i = 0; i < end; ++i) answers.push_back(s.steps[i].answer);
      const Outcome want = end < s.steps.size() ? s.steps[end].outcome : s.complete;
      ::unlink("out.txt");
      ::unlink("alph_our.txt");
      const RunResult o = break_it(answers);
      ++runs_made;
      EXPECT_SOUND(o);
      if (want == ends) {
        EXPECT_EQ(o.status, 51);
        EXPECT_EQ(o.err, kNoAnswer);
        EXPECT_EQ(read_file("out.txt"), "");
      } else {
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_TRUE(o.out.ends_with(kDecodeDone));
        EXPECT_EQ(last_printed_word(o.out), want == finds ? kKey : "");
        EXPECT_EQ(read_file("alph_our.txt").size(), 32u);
        const auto got = result_letters(read_file("out.txt"));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->size(), letters.size());
      }
    }
  }
  EXPECT_GT(runs_made, 60);
}

// ---------------------------------------------------------------- a source that changes

// Between the key-length screens (the first pass done) and the key length, the source
// grows or shrinks; the later passes read what is there. The run ends normally and its
// result is well formed.
TEST_F(BadInput, SourceGrowingOrShrinkingDuringModeD) {
  struct Case {
    const char* name;
    std::string append;    // bytes added at the end
    long truncate_to;      // -1: no truncation
    bool use_dictionary;
  };
  const std::vector<Case> cases = {
      {"grows by letters", russian_like(200000, 9), -1, true},
      {"grows by garbage", random_bytes(100000, 5, false), -1, true},
      {"grows a little", cp("ЯЯЯ"), -1, false},
      {"shrinks to half", "", 3000, true},
      {"shrinks to a few letters", "", 7, true},
      {"shrinks to nothing", "", 0, true},
      {"shrinks to nothing, typed key word", "", 0, false},
      {"replaced by fewer letters", cp("КОРОТКИЙ ТЕКСТ"), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("src.txt", cipher);
    ::unlink("alph_our.txt");
    Child child({.args = {"d", "src.txt", "out.txt"}});
    child.send("n\n");
    ASSERT_EQ(child.wait_for({kKeyLenPrompt}), 0) << child.finish().out;
    if (c.truncate_to >= 0) {
      ASSERT_EQ(::truncate("src.txt", c.truncate_to), 0);
    }
    if (!c.append.empty()) {
      const int fd = ::open("src.txt", O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, c.append.data(), c.append.size()), static_cast<ssize_t>(c.append.size()));
      ::close(fd);
    }
    if (c.use_dictionary) {
      // What comes out from here on: taken before the answers, which the program may
      // answer faster than the test reads the size.
      const std::size_t from = child.out_size();
      child.send("5\nn\n\n");
      ASSERT_EQ(child.wait_for({kChangeQuestion}, from), 0);
      child.send("n\n");
      const int next = child.wait_for({kAlphQuestion, kNoWordFound}, from);
      ASSERT_GE(next, 0);
      if (next == 1) child.send(kKey + "\n");
    } else {
      child.send("5\n\n" + kKey + "\n");
    }
    child.send("n\nn\n\n");
    const RunResult o = child.finish();
    EXPECT_SOUND(o);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.out.ends_with(kDecodeDone));
    const auto got = result_letters(read_file("out.txt"));
    ASSERT_TRUE(got.has_value()) << "the result holds other bytes or broken lines";
    EXPECT_EQ(got->size(), letters_of(read_file("src.txt")).size());
    EXPECT_EQ(read_file("alph_our.txt").size(), 32u);
  }
}

}  // namespace
}  // namespace morvane::test
