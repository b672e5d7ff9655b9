// The dictionary reader: the first byte picks the key length 1..16, the rest is the
// dictionary file. read_dict_word must hand out exactly the letters of the file, in
// order, key_len at a time (separators skipped, a last fragment dropped), each as a
// letter index 0..31, and then report the end again and again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/findkeyword.h"
#include "fuzz/fuzz_util.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::quiet_state();
  g.key_len = 1 + data[0] % kMaxKeyLen;
  const std::size_t len = static_cast<std::size_t>(g.key_len);

  std::vector<int> letters;
  for (const std::uint8_t b : fuzz::dos_text(data + 1, size - 1))
    if (is_letter(b)) letters.push_back(b - 0x80);

  fuzz::MemFile mem(data + 1, size - 1);
  FUZZ_CHECK(text_open_read(g.dict, mem.name()));
  DictReader d{g.dict};
  std::vector<int> w(len);
  std::size_t words = 0;
  DictRead r;
  while ((r = read_dict_word(d, g.key_len, w.data())) == DictRead::word) {
    FUZZ_CHECK((words + 1) * len <= letters.size());
    for (std::size_t i = 0; i < len; ++i) {
      FUZZ_CHECK(w[i] >= 0 && w[i] < kLetters);
      FUZZ_CHECK(w[i] == letters[words * len + i]);
    }
    ++words;
  }
  FUZZ_CHECK(r == DictRead::end);  // a file in memory cannot fail to read
  FUZZ_CHECK(read_dict_word(d, g.key_len, w.data()) == DictRead::end);
  FUZZ_CHECK(words == letters.size() / len);
  reset_state();
  return 0;
}
