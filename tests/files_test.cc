// No file of the user's is lost, run end to end on the built binary: a file the run writes
// is never one it reads, under any name or link; what it writes takes its place only when
// the run ends well; failed, stopped and signalled runs leave every file as it was and no
// temporary file behind; closed standard descriptors, a stop at a key wait, a saved
// alphabet or a console that cannot be written, and the warnings about odd inputs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/files.h"
#include "test_util.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kKey = cp("ЗАМОК");
const std::string kDictionary = cp("КНИГА\nВЕТЕР\nГОРОД\nЛАМПА\nРЕЧКА\nЗАМОК\nСТОЛЫ\nПОЛЕМ\nЯБЛОК\nДОРОГ\n");
const std::string kStandard = cp("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
const std::string kKeyLenPrompt = cp("\nВведите ваш вариант:");

// Every entry of the current folder and its subfolders: a file's bytes, a link's target.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(".")) {
    const std::string name = e.path().lexically_relative(".").string();
    if (e.is_symlink())
      all[name] = "link -> " + fs::read_symlink(e.path()).string();
    else if (e.is_fifo())
      all[name] = "named pipe";
    else if (e.is_directory())
      all[name] = "folder";
    else
      all[name] = "file: " + read_file(name);
  }
  return all;
}

// The temporary files a run left behind.
std::vector<std::string> temporaries() {
  std::vector<std::string> left;
  for (const auto& [name, what] : snapshot())
    if (fs::path(name).filename().string().starts_with(".morvane-")) left.push_back(name);
  return left;
}

// The letters and "_" of a deciphered result, line ends left out.
std::size_t deciphered_letters(const std::string& result) {
  std::size_t n = 0;
  for (const char c : result) n += c != '\r' && c != '\n';
  return n;
}

std::string lines(const std::vector<std::string>& answers) {
  std::string s;
  for (const auto& a : answers) s += a + "\n";
  return s;
}

// A scratch folder with a plaintext, its ciphertext under kKey and kMixed, that alphabet,
// a saved alphabet of another run and the dictionary of five-letter words.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    letters = russian_like(900, 866);
    cipher = encipher(letters, kKey, kMixed);
    write_file("plain.txt", letters);
    write_file("cipher.txt", cipher);
    write_file("alph.txt", kMixed);
    write_file("alph_our.txt", kStandard);
    write_file("5.", kDictionary);
  }

  ScratchDir dir;
  std::string letters, cipher;
};

// ---------------------------------------------------------------- clashes

// A file the run writes and one it reads, under two names that lead to one file.
enum class Relation { same_name, dot_name, symbolic_link, hard_link, dangling_link };

const char* relation_name(Relation r) {
  switch (r) {
    case Relation::same_name: return "the same name";
    case Relation::dot_name: return "a ./ name";
    case Relation::symbolic_link: return "a symbolic link";
    case Relation::hard_link: return "a hard link";
    case Relation::dangling_link: return "a dangling link";
  }
  return "";
}

// Gives `written` the relation to the file `read` (which exists, except for a dangling
// link, where neither does); returns the name the written file goes by.
std::string relate(Relation r, const std::string& read, const std::string& written) {
  switch (r) {
    case Relation::same_name: return read;
    case Relation::dot_name: return "./" + read;
    case Relation::symbolic_link: fs::create_symlink(read, written); return written;
    case Relation::hard_link: fs::create_hard_link(read, written); return written;
    case Relation::dangling_link:
      fs::remove(read);
      fs::create_symlink(read, written);
      return written;
  }
  return written;
}

struct Pair {
  const char* name;
  // Sets the pair up for one relation; the arguments, answers and environment of the run.
  std::function<Launch(Relation)> setup;
  std::string answers;
  std::string message;           // what the refusal says
  int dangling_status;           // what a dangling link comes to
};

std::vector<Pair> pairs() {
  const std::string find_all = lines({"n", "5", "n", "", "n", "n", "n", ""});
  const auto plain_run = [](const std::string& mode, const std::string& src) {
    return [mode, src](Relation r) {
      const std::string result = relate(r, src, "res.lnk");
      return Launch{.args = {mode, src, result, kKey, "alph.txt"}};
    };
  };
  return {
      {"e: result and source", plain_run("e", "plain.txt"), "", kResultIsSource, 53},
      {"k: result and source", plain_run("k", "cipher.txt"), "", kResultIsSource, 53},
      {"d: result and source",
       [](Relation r) { return Launch{.args = {"d", "cipher.txt", relate(r, "cipher.txt", "res.lnk")}}; }, find_all,
       kResultIsSource, 53},
      {"e: result and alphabet file",
       [](Relation r) { return Launch{.args = {"e", "plain.txt", relate(r, "alph.txt", "res.lnk"), kKey, "alph.txt"}}; },
       "\n", kResultIsAlphabet, 0},
      {"k: result and alphabet file",
       [](Relation r) { return Launch{.args = {"k", "cipher.txt", relate(r, "alph.txt", "res.lnk"), kKey, "alph.txt"}}; },
       "\n", kResultIsAlphabet, 0},
      {"e: result and the alph_our.txt fallen back on",
       [](Relation r) {
         return Launch{.args = {"e", "plain.txt", relate(r, "alph_our.txt", "res.lnk"), kKey, "missing.txt"}};
       },
       "\n", kResultIsAlphabet, 53},
      {"d: result and dictionary",
       [](Relation r) {
         fs::create_directory("dicts");
         fs::copy_file("5.", "dicts/5.");
         return Launch{.args = {"d", "cipher.txt", relate(r, "5.", "res.lnk")}, .env = {{"MORVANE_DICT_DIR", "dicts"}}};
       },
       find_all, kResultIsDictionary, 0},
      {"d: result and typed alphabet file",
       [](Relation r) { return Launch{.args = {"d", "cipher.txt", relate(r, "alph.txt", "res.lnk")}}; },
       lines({"n", "5", "", kKey, "", "alph.txt", "n", ""}), kResultIsAlphabet, 0},
      {"d: alph_our.txt and source",
       [](Relation r) {
         if (r == Relation::same_name || r == Relation::dot_name) {
           fs::remove("alph_our.txt");
           fs::rename("cipher.txt", "alph_our.txt");
           return Launch{.args = {"d", r == Relation::same_name ? "alph_our.txt" : "./alph_our.txt", "res.txt"}};
         }
         fs::remove("alph_our.txt");
         relate(r, "cipher.txt", "alph_our.txt");
         return Launch{.args = {"d", "cipher.txt", "res.txt"}};
       },
       find_all, kSavedAlphabetIsSource, 53},
      {"d: alph_our.txt and dictionary",
       [](Relation r) {
         fs::create_directory("dicts");
         fs::copy_file("5.", "dicts/5.");
         fs::remove("alph_our.txt");
         if (r == Relation::same_name || r == Relation::dot_name) r = Relation::hard_link;  // fixed names
         relate(r, "5.", "alph_our.txt");
         return Launch{.args = {"d", "cipher.txt", "res.txt"}, .env = {{"MORVANE_DICT_DIR", "dicts"}}};
       },
       find_all, kSavedAlphabetIsDictionary, 0},
      {"d: result and alph_our.txt",
       [](Relation r) {
         if (r == Relation::dangling_link) fs::remove("alph_our.txt");
         const std::string result = r == Relation::dangling_link ? "res.lnk" : relate(r, "alph_our.txt", "res.lnk");
         if (r == Relation::dangling_link) fs::create_symlink("alph_our.txt", result);
         return Launch{.args = {"d", "cipher.txt", result}};
       },
       find_all, kResultIsSavedAlphabet, 50},
  };
}

TEST_F(Files, AFileWrittenIsNeverOneRead) {
  for (const Pair& pair : pairs()) {
    for (const Relation r : {Relation::same_name, Relation::dot_name, Relation::symbolic_link, Relation::hard_link,
                             Relation::dangling_link}) {
      SCOPED_TRACE(std::string(pair.name) + ", by " + relation_name(r));
      ScratchDir case_dir;
      SetUp();
      const Launch launch = pair.setup(r);
      const auto before = snapshot();
      const RunResult run = morvane::test::run(launch, pair.answers);
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(temporaries(), std::vector<std::string>{});
      if (r != Relation::dangling_link) {
        EXPECT_EQ(run.status, 50) << run.err;
        EXPECT_TRUE(run.err.ends_with(pair.message + "\n")) << run.err;
        EXPECT_EQ(snapshot(), before);
        continue;
      }
      // The file read does not exist, so nothing clashes: a run that needs it fails, one
      // that does without it writes through the link.
      EXPECT_EQ(run.status, pair.dangling_status) << run.err;
      if (run.status != 0) {
        EXPECT_EQ(snapshot(), before);
      }
    }
  }
}

// A result given as a symbolic link is written to the file it points to, which keeps its
// permissions; a link in the place of alph_our.txt is replaced, not followed, so that a
// link planted there cannot make the run overwrite another file.
TEST_F(Files, LinksAsWrittenFiles) {
  write_file("target.txt", "old\n");
  ::chmod("target.txt", 0640);
  fs::create_symlink("target.txt", "res.lnk");
  write_file("elsewhere.txt", "someone's file\n");
  fs::remove("alph_our.txt");
  fs::create_symlink("elsewhere.txt", "alph_our.txt");
  const RunResult d = run({.args = {"d", "cipher.txt", "res.lnk"}}, lines({"n", "5", "", kKey, "n", "n", ""}));
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_TRUE(fs::is_symlink("res.lnk"));
  EXPECT_EQ(deciphered_letters(read_file("target.txt")), letters.size());
  EXPECT_EQ(fs::status("target.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(read_file("elsewhere.txt"), "someone's file\n");
  EXPECT_FALSE(fs::is_symlink("alph_our.txt"));
  EXPECT_EQ(read_file("alph_our.txt").size(), 32u);
}

// ---------------------------------------------------------------- failed and stopped runs

TEST_F(Files, FailedRunsLeaveEveryFileAsItWas) {
  write_file("res.txt", "an earlier result\n");
  ::mkfifo("pipe", 0600);
  struct Case {
    const char* name;
    Launch launch;
    std::string answers;
    int status;
  };
  const std::vector<Case> cases = {
      {"a bad key word", {.args = {"e", "plain.txt", "res.txt", "KEY", "alph.txt"}}, "", 48},
      {"an unknown mode", {.args = {"x", "plain.txt", "res.txt"}}, "", 48},
      {"a typed alphabet that is the result", {.args = {"d", "cipher.txt", "res.txt"}},
       lines({"n", "5", "", kKey, "", "res.txt"}), 50},
      {"the answers end", {.args = {"d", "cipher.txt", "res.txt"}}, lines({"n"}), 51},
      {"no dictionary", {.args = {"d", "cipher.txt", "res.txt"}, .env = {{"MORVANE_DICT_DIR", "none"}}},
       lines({"n", "4", "n"}), 53},
      {"no alphabet at all", {.args = {"e", "plain.txt", "res.txt", kKey, "missing.txt"}}, "\n", 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "no alphabet at all") fs::rename("alph_our.txt", "kept.txt");
    const auto before = snapshot();
    const RunResult r = run(c.launch, c.answers);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    if (std::string(c.name) == "no alphabet at all") fs::rename("kept.txt", "alph_our.txt");
  }

  // A source that can be read only once: the second pass fails with 52.
  const auto before = snapshot();
  Child child({.args = {"d", "pipe", "res.txt"}});
  child.send(lines({"n", "5"}));
  const int fd = ::open("pipe", O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, cipher.data(), cipher.size()), static_cast<ssize_t>(cipher.size()));
  ::close(fd);
  const RunResult r = child.finish();
  EXPECT_EQ(r.status, 52) << r.err;
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Files, SignalsLeaveEveryFileAsItWas) {
  write_file("res.txt", "an earlier result\n");
  ::mkfifo("fifo.txt", 0600);
  const auto before = snapshot();
  struct Case {
    const char* name;
    Launch launch;
    std::string answers;
    std::string wait_for;  // on standard output before the signal; empty: a moment
  };
  const std::vector<Case> cases = {
      {"at the key length", {.args = {"d", "cipher.txt", "res.txt"}}, "n\n", kKeyLenPrompt},
      // The alphabet found is shown as saved, but the run has not ended well yet.
      {"at the last key wait of the alphabet", {.args = {"d", "cipher.txt", "res.txt"}},
       lines({"n", "5", "n", "", "n", "n", "n"}), cp("неизвестные буквы")},
      {"while a pipe as the alphabet does not open", {.args = {"e", "plain.txt", "res.txt", kKey, "fifo.txt"}}, "", ""},
  };
  for (const Case& c : cases) {
    for (const int sig : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(sig));
      Child child(c.launch);
      child.send(c.answers);
      if (c.wait_for.empty())
        std::this_thread::sleep_for(200ms);
      else
        ASSERT_TRUE(child.wait_for_text(c.wait_for)) << child.out_so_far();
      child.signal(sig);
      const RunResult r = child.finish();
      EXPECT_EQ(r.status, 128 + sig) << r.err;
      EXPECT_EQ(snapshot(), before);
      EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
  }
}

// ---------------------------------------------------------------- the process around a run

TEST_F(Files, ClosedStandardDescriptorsTakeNoFileOfTheRun) {
  fs::rename("alph.txt", "kept.txt");  // the alphabet falls back on alph_our.txt, after a key
  write_file("alph_our.txt", kMixed);
  const std::string fallback = cp("Файл не найден. Используется findalpha!\n");
  for (int closed = 0; closed < 8; ++closed) {
    std::vector<int> fds;
    for (int fd = 0; fd < 3; ++fd)
      if (closed & (1 << fd)) fds.push_back(fd);
    SCOPED_TRACE("closed: " + testing::PrintToString(fds));
    fs::remove("res.txt");
    const RunResult r = run({.args = {"e", "plain.txt", "res.txt", kKey, "missing.txt"}, .closed = fds}, "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file("res.txt"), cipher);
    EXPECT_EQ(letters_of(read_file("plain.txt")), letters);
    EXPECT_EQ(read_file("alph_our.txt"), kMixed);
    if (!(closed & 2)) {
      EXPECT_EQ(r.out, fallback + echo_of(kMixed) + kEncodeDone);
    }
    if (!(closed & 4)) {
      EXPECT_EQ(r.err, "");
    }
  }
}

// Ctrl-Z at a key wait: the terminal is the user's while the program is stopped, and the
// key wait's again when it goes on.
TEST_F(Files, StopAndContinueAtAKeyWait) {
  fs::remove("alph.txt");
  Child child({.args = {"e", "plain.txt", "res.txt", kKey, "missing.txt"},
               .unset = {"LANG", "LC_ALL", "LC_CTYPE"},
               .terminal = true,
               .own_session = false,
               .limit = 10s});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for_raw_mode());
  child.signal(SIGTSTP);
  ASSERT_TRUE(child.wait_stopped());
  const termios stopped = child.mode();
  EXPECT_EQ(stopped.c_lflag, child.mode_before().c_lflag);
  EXPECT_EQ(stopped.c_iflag, child.mode_before().c_iflag);
  child.signal(SIGCONT);
  ASSERT_TRUE(child.wait_for_raw_mode());
  EXPECT_FALSE(child.mode().c_lflag & ECHO);
  child.send("\r");
  const RunResult r = child.finish();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(child.mode().c_lflag, child.mode_before().c_lflag);
  EXPECT_EQ(read_file("res.txt"), encipher(letters, kKey, kStandard));
}

// What the run could not write it says, after it has written the result, with 52.
TEST_F(Files, FailedSavesAndConsoleWritesEndWith52) {
  fs::remove("alph_our.txt");
  fs::create_directory("alph_our.txt");
  const RunResult d = run({.args = {"d", "cipher.txt", "res.txt"}}, lines({"n", "5", "", kKey, "n", "n", ""}));
  EXPECT_EQ(d.status, 52);
  EXPECT_EQ(d.err, "\nalph_our.txt cannot be created!: Is a directory\n");
  EXPECT_EQ(deciphered_letters(read_file("res.txt")), letters.size());
  EXPECT_TRUE(fs::is_directory("alph_our.txt"));

  const RunResult e = run({.args = {"e", "plain.txt", "full.txt", kKey, "alph.txt"},
                           .wrapper = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full"}});
  EXPECT_EQ(e.status, 52);
  EXPECT_EQ(e.err, "\nConsole output write error!: No space left on device\n");
  EXPECT_EQ(read_file("full.txt"), cipher);
}

// ---------------------------------------------------------------- names as typed

TEST_F(Files, TypedFileNamesAreTheBytesTyped) {
  const std::string name = "алфавит.txt";  // UTF-8, as Linux names it
  fs::rename("alph.txt", name);
  const RunResult d = run({.args = {"d", "cipher.txt", "res.txt"}, .env = {{"MORVANE_CONSOLE", "utf8"}}},
                          lines({"n", "5", "", "ЗАМОК", "", name}));
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(as_read(read_file("res.txt")), as_read(in_lines(letters)));
  EXPECT_EQ(read_file("alph_our.txt"), kStandard);  // not found by the run, so not replaced
}

// ---------------------------------------------------------------- warnings

TEST_F(Files, Utf8SourceIsNamedOnTheErrorStream) {
  write_file("utf8.txt", "Текст в UTF-8, как его пишет Linux.\n");
  const std::string warning =
      "\nWarning: the source looks like UTF-8 text, but the program reads code page 866 capitals.\n"
      "Convert it first, for instance with:\n"
      "  iconv -f UTF-8 -t CP866//TRANSLIT < in.txt | LC_ALL=C tr '\\240-\\257\\340-\\357\\360\\361' "
      "'\\200-\\217\\220-\\237\\205\\205' > in866.txt\n";
  for (const std::string mode : {"e", "k"}) {
    const RunResult r = run({.args = {mode, "utf8.txt", "res.txt", kKey, "alph.txt"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, warning);
  }
  const RunResult d = run({.args = {"d", "utf8.txt", "res.txt"}}, lines({"n"}));
  EXPECT_TRUE(d.err.starts_with(warning)) << d.err;
  // Code page 866 text is no UTF-8, even where its bytes happen to pair up.
  write_file("cp866.txt", cp("ТЕКСТ В КОДИРОВКЕ 866 ") + "\xD0\x80");
  EXPECT_EQ(run({.args = {"e", "cp866.txt", "res.txt", kKey, "alph.txt"}}).err, "");
}

}  // namespace
}  // namespace morvane::test
