// Shared test helpers.
#include "test_util.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/frequencies.h"
#include "cipher_by_hand.h"
#include "reference/reference.h"
#include "text/source.h"

namespace morvane::test {

std::string cp(std::string_view utf8) { return utf8_to_cp866(utf8); }

ScratchDir::ScratchDir() {
  char tmpl[] = "/tmp/morvane-test-XXXXXX";
  path = ::mkdtemp(tmpl);
  old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(path);
}

ScratchDir::~ScratchDir() {
  std::filesystem::current_path(old_cwd);
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::all, ec);
  std::filesystem::remove_all(path, ec);
}

void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool file_exists(const std::string& name) { return std::filesystem::exists(name); }

std::string russian_like(std::size_t n, std::mt19937& gen) {
  std::discrete_distribution<int> letter(freq_table.begin(), freq_table.end());
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(0x80 + letter(gen));
  return s;
}

std::string russian_like(std::size_t n, unsigned draw) {
  std::mt19937 gen(draw);
  return russian_like(n, gen);
}

std::string mixed_alphabet(std::mt19937& gen) {
  std::string a;
  for (int i = 0; i < kLetters; ++i) a += static_cast<char>(0x80 + i);
  std::shuffle(a.begin(), a.end(), gen);
  return a;
}

std::string encipher(const std::string& letters, const std::string& key, const std::string& alphabet) {
  std::string s;
  for (std::size_t n = 0; n < letters.size(); ++n) {
    const int p = static_cast<unsigned char>(letters[n]) - 0x80;
    const int k = static_cast<unsigned char>(key[n % key.size()]) - 0x80;
    s += alphabet[static_cast<std::size_t>(cipher_position(p, k))];
  }
  return s;
}

StoryCipher story_cipher(std::size_t letters, int key_len) {
  const auto story = std::filesystem::path(__FILE__).parent_path() / ".." / "examples" / "plain.txt";
  std::string prose;
  for (const char c : read_file(story.string()))
    if (is_letter(static_cast<unsigned char>(c)) && prose.size() < letters) prose += c;
  if (prose.size() != letters) ADD_FAILURE() << story << " holds " << prose.size() << " letters, not " << letters;
  std::mt19937 gen(static_cast<unsigned>(letters + static_cast<std::size_t>(key_len)));
  StoryCipher s;
  for (int i = 0; i < key_len; ++i) s.key += static_cast<char>(0x80 + gen() % 32);
  s.text = encipher(prose, s.key, mixed_alphabet(gen));
  return s;
}

std::string uniform_letters(std::size_t n, unsigned draw) {
  std::mt19937 gen(draw);
  std::uniform_int_distribution<int> letter(0, kLetters - 1);
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(0x80 + letter(gen));
  return s;
}

std::string decipher(const std::string& letters, const std::string& key, const std::string& alphabet) {
  std::string s;
  for (std::size_t n = 0; n < letters.size(); ++n) {
    const auto q = alphabet.find(letters[n]);
    const int k = static_cast<unsigned char>(key[n % key.size()]) - 0x80;
    s += q == std::string::npos ? '_' : static_cast<char>(0x80 + plain_of_position(static_cast<int>(q), k));
  }
  return s;
}

std::string in_lines(const std::string& bytes) {
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    s += bytes[i];
    if ((i + 1) % 77 == 0) s += "\r\n";
  }
  return s;
}

std::string last_printed_word(const std::string& out) {
  const auto closing = out.find(cp("\nПоследнее слово больше всего подходит для данного текста."));
  if (closing == std::string::npos) return {};
  const auto tab = out.rfind('\t', closing);
  if (tab == std::string::npos) return {};
  std::size_t start = tab;
  while (start > 0 && static_cast<unsigned char>(out[start - 1] - 0x80) < 32) --start;
  return out.substr(start, tab - start);
}

const std::string kMixed = cp("КЛЮЧАБВГДЕЖЗИЙМНОПРСТУФХЦШЩЪЫЬЭЯ");
const std::string kKey = cp("ЗАМОК");
const std::string kDictionary = cp("КНИГА\nВЕТЕР\nГОРОД\nЛАМПА\nРЕЧКА\nЗАМОК\nСТОЛЫ\nПОЛЕМ\nЯБЛОК\nДОРОГ\n");

std::string answer_lines(const std::vector<std::string>& answers) {
  std::string s;
  for (const auto& a : answers) s += a + "\n";
  return s;
}
const std::string kEncodeDone = cp("\nКодирование завершено.");
const std::string kDecodeDone = cp("\n\nДекодирование завершено.");
const std::string kSameFile = cp("\nФайл результата совпадает с исходным файлом!\n");

std::string echo_of(const std::string& alph) {
  std::string s;
  for (const char b : alph) s += std::string{b, ' '};
  return s;
}

std::string as_read(const std::string& bytes) {
  std::string s;
  for (const char c : bytes) {
    if (c == 0x1A) break;
    if (c != '\r') s += c;
  }
  return s;
}

std::string letters_of(const std::string& bytes) {
  std::string s;
  for (const char c : as_read(bytes))
    if (is_letter(static_cast<unsigned char>(c))) s += c;
  return s;
}

std::string with_crlf(const std::string& text) {
  std::string s;
  for (const char c : text) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return s;
}

bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

std::string key_found(const std::string& cipher_file, int key_len, const std::string& dictionary) {
  const RunResult r = run_program(MORVANE_FINDKEY_BINARY, {cipher_file, std::to_string(key_len), dictionary});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string label = "key_word=";
  const auto at = r.out.find(label);
  if (at == std::string::npos) return {};
  return r.out.substr(at + label.size(), r.out.find('\n', at) - at - label.size());
}

void ConsoleTest::SetUp() {
  reset_state();
  ref::reset_memory();
  setenv("MORVANE_CONSOLE", "cp866", 1);
  console.out = open_memstream(&out_buf, &out_len);
  console.err = open_memstream(&err_buf, &err_len);
  answers("");
}

void ConsoleTest::TearDown() {
  if (console.in && console.in != stdin) std::fclose(console.in);
  std::fclose(console.out);
  std::fclose(console.err);
  std::free(out_buf);
  std::free(err_buf);
  reset_state();
  ref::reset_memory();
  unsetenv("MORVANE_CONSOLE");
}

void ConsoleTest::answers(std::string_view text) {
  if (console.in && console.in != stdin) std::fclose(console.in);
  in_text = text;
  console.in = in_text.empty() ? std::fopen("/dev/null", "r")
                         : fmemopen(in_text.data(), in_text.size(), "r");
}

std::string ConsoleTest::out() {
  std::fflush(console.out);
  return {out_buf, out_len};
}

std::string ConsoleTest::err() {
  std::fflush(console.err);
  return {err_buf, err_len};
}

void ConsoleTest::open_source(std::string_view text) {
  write_file("source.txt", text);
  ASSERT_TRUE(text_open_read(g.source, "source.txt"));
  g.letter_total = 0;
  g.letter_total = count_letters(g.source);
}

}  // namespace morvane::test
