// morvane-findkey: what mode d finds on its own for a ciphertext and a key length, without
// the dialogue: the key word the dictionary search picks and the alphabet recovered with
// it, as machine-readable lines for the measuring and example scripts.
//
//   morvane-findkey CIPHER KEY_LEN DICTIONARY
//   key_word=<the word, code page 866; empty when no word scores above 0>
//   alphabet=<the 32 bytes of the alphabet recovered with that word>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/findalpha.h"
#include "analysis/findkeyword.h"
#include "analysis/shift_table.h"
#include "analysis/tallies.h"
#include "text/source.h"

using namespace morvane;

namespace {

int usage() {
  std::fputs("usage: morvane-findkey CIPHER KEY_LEN DICTIONARY\n", stderr);
  return 2;
}

int failed(const char* what, const char* name, int error) {
  std::fprintf(stderr, "morvane-findkey: %s %s: %s\n", what, name, std::strerror(error));
  return 2;
}

void put_line(const char* label, const std::uint8_t* bytes, std::size_t n) {
  std::fputs(label, stdout);
  std::fwrite(bytes, 1, n, stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  char* end = nullptr;
  const long key_len = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || key_len < 1 || key_len > kMaxKeyLen) return usage();

  TextReader source, dict;
  if (!text_open_read(source, argv[1])) return failed("cannot open", argv[1], errno);
  if (!text_open_read(dict, argv[3])) return failed("cannot open", argv[3], errno);
  const std::int64_t letters = count_letters(source);
  const std::vector<Tally> tallies = count_tallies(source, static_cast<int>(key_len));
  if (source.error != 0) return failed("cannot read", argv[1], source.error);
  const LikelihoodTable likelihoods = prepare_likelihoods(tallies, column_length(letters, static_cast<int>(key_len)));
  const ShiftTable shifts = shift_table_of(tallies, likelihoods);
  std::unique_ptr<ShiftTable> logs;
  const auto log_table = [&]() -> const ShiftTable& {
    if (!logs) logs = std::make_unique<ShiftTable>(log_shift_table_of(tallies, likelihoods));
    return *logs;
  };
  const KeySearch search = search_dictionary(dict, static_cast<int>(key_len), shifts, {}, log_table);
  if (search.read_error != 0) return failed("cannot read", argv[3], search.read_error);

  put_line("key_word=", search.word.data(), search.word.size());
  if (search.found) {
    const Alphabet alph = alphabet_of(pk_table_of(tallies, search.word, likelihoods));
    put_line("alphabet=", alph.data(), alph.size());
  } else {
    put_line("alphabet=", nullptr, 0);
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}
