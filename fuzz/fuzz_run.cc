// Whole runs of the program inside the fuzzing process: run() with its command line,
// its files in a scratch folder and its answers all taken from the input. A run must
// end with one of the program's statuses, close every file it opened, and a run that
// succeeds must have written one result letter for each letter of the source.
//
// The source file must come out of every run as it went in.
//
// Input: one byte of flags, then the fields mode, key word, source, alphabet file,
// dictionary and answers, separated by "\n--\n" (missing fields are empty).
// Flags:
//   bit 0    the alphabet file "alph" exists
//   bit 1    "alph_our.txt" exists (with the same bytes), for the fallback of e and k
//   bits 2-3 the dictionary: 0 in $MORVANE_DICT_DIR, 1 in the current folder, 2 nowhere,
//            3 in both (the current folder's is empty)
//   bit 4    the console takes UTF-8 (MORVANE_CONSOLE=utf8)
//   bit 5    the result file is the source file
//   bit 6    the source file is missing
//   bit 7    the command line lacks its last argument
// With MORVANE_FUZZ_SHOW set in the environment the dialogue and the error reports go
// to the terminal and the status is printed: for looking at one input by hand.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "dialogue/report.h"
#include "fuzz/fuzz_util.h"
#include "text/source.h"

using namespace morvane;

namespace {

constexpr std::size_t kMaxSource = 4096;  // keeps mode d at a few milliseconds a run
constexpr std::string_view kSeparator = "\n--\n";

std::string scratch;  // the folder of this process, the current folder from the start

void write_file(const char* name, std::string_view bytes) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// Writes the file, or removes it when it must not exist.
void place_file(const char* name, bool present, std::string_view bytes) {
  if (present)
    write_file(name, bytes);
  else
    ::unlink(name);
}

void remove_scratch() {
  if (scratch.empty()) return;
  for (int len = 1; len <= kMaxKeyLen; ++len) {
    const std::string name = std::to_string(len) + ".";
    ::unlink((scratch + "/" + name).c_str());
    ::unlink((scratch + "/dict/" + name).c_str());
  }
  for (const char* name : {"src", "out", "alph", "alph_our.txt", "words.here", "words.there"})
    ::unlink((scratch + "/" + name).c_str());
  ::rmdir((scratch + "/dict").c_str());
  ::rmdir(scratch.c_str());
}

// The dictionaries "1." .. "16." of both places are links to one file each, so that a
// run writes its dictionary once whatever key length the answers give.
void make_scratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  scratch = pattern;
  if (::chdir(scratch.c_str()) != 0 || ::mkdir("dict", 0755) != 0) std::abort();
  for (int len = 1; len <= kMaxKeyLen; ++len) {
    const std::string name = std::to_string(len) + ".";
    if (::symlink("words.here", name.c_str()) != 0) std::abort();
    if (::symlink("../words.there", ("dict/" + name).c_str()) != 0) std::abort();
  }
  ::setenv("MORVANE_DICT_DIR", (scratch + "/dict").c_str(), 1);
  std::atexit(remove_scratch);
}

// The lowest free descriptor: it moves up when a run leaves a file open.
int lowest_free_fd() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(fd);
  return fd;
}

std::size_t letters_of(std::string_view bytes) {
  std::size_t n = 0;
  for (const std::uint8_t b : fuzz::dos_text(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
    n += is_letter(b);
  return n;
}

std::string file_text(const char* name) {
  std::string text;
  if (std::FILE* f = std::fopen(name, "rb")) {
    for (int c; (c = std::getc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
  }
  return text;
}

// The letters of the result file, which is a DOS text: every line feed in it must come
// as CR LF. Mode e writes cipher bytes only (any byte of the alphabet, a line feed too,
// but never a CR, which the alphabet reader drops); k and d add line ends of their own.
std::size_t result_letters(bool line_ends_added) {
  std::FILE* f = std::fopen("out", "rb");
  if (!f) return 0;
  std::size_t n = 0;
  for (int c, last = EOF; (c = std::getc(f)) != EOF; last = c) {
    if (c == '\n') FUZZ_CHECK(last == '\r');
    n += c != '\r' && !(line_ends_added && c == '\n');
  }
  std::fclose(f);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned flags = data[0];
  std::vector<std::string_view> fields =
      fuzz::split({reinterpret_cast<const char*>(data + 1), size - 1}, kSeparator);
  fields.resize(6);
  const std::string mode(fields[0]), key(fields[1]);
  const std::string_view source = fields[2].substr(0, kMaxSource);
  const std::string_view alphabet = fields[3], dictionary = fields[4], answers = fields[5];

  const bool has_source = (flags & 64) == 0;
  place_file("src", has_source, source);
  place_file("alph", flags & 1, alphabet);
  place_file("alph_our.txt", flags & 2, alphabet);
  const unsigned dict_place = (flags >> 2) & 3;
  place_file("words.there", dict_place == 0 || dict_place == 3, dictionary);
  place_file("words.here", dict_place == 1 || dict_place == 3, dict_place == 3 ? "" : dictionary);
  ::unlink("out");
  ::setenv("MORVANE_CONSOLE", flags & 16 ? "utf8" : "cp866", 1);

  const std::string result = flags & 32 ? "src" : "out";
  const bool breaking = mode == "d";
  const char* args[] = {"morvane", mode.c_str(), "src", result.c_str(), key.c_str(), "alph"};
  int argc = breaking ? 4 : 6;
  if (flags & 128) --argc;

  fuzz::quiet_state();
  const bool show = std::getenv("MORVANE_FUZZ_SHOW") != nullptr;
  if (show) {
    console.out = stdout;
    console.err = stderr;
  }
  const int fd_mark = lowest_free_fd();
  console.in = fuzz::answers_stream(reinterpret_cast<const std::uint8_t*>(answers.data()), answers.size());
  const int status = run(argc, const_cast<char**>(args));
  std::fclose(console.in);
  console.in = stdin;
  if (show) std::fprintf(stderr, "\n[status %d]\n", status);

  FUZZ_CHECK(status == kStatusOk || status == kStatusUsage || status == kStatusSameFile ||
             status == kStatusNoInput || status == kStatusIo || status == kStatusOpen);
  FUZZ_CHECK(lowest_free_fd() == fd_mark);
  if (has_source) FUZZ_CHECK(file_text("src") == source);
  const bool wrote = status == kStatusOk && (mode == "e" || mode == "k" || breaking);
  if (wrote) FUZZ_CHECK(result_letters(mode != "e") == letters_of(source));
  reset_state();
  return 0;
}
