// The alphabet file: any bytes through read_alph. Its 32 positions must be the first
// 32 bytes of the text (CR dropped, ending at Ctrl-Z) and 0xFF past its end, the file
// must be closed, and the position lookup that deciphering uses must agree with them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dialogue/alphabet.h"
#include "fuzz/fuzz_util.h"
#include "text/alphabet.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_state();
  const std::vector<std::uint8_t> want = fuzz::dos_text(data, size);
  fuzz::MemFile mem(data, size);
  TextReader r;
  FUZZ_CHECK(text_open_read(r, mem.name()));
  read_alph(r);
  FUZZ_CHECK(!text_is_open(r));
  for (std::size_t i = 0; i < kLetters; ++i)
    FUZZ_CHECK(g.cipher_alph[i] == (i < want.size() ? want[i] : kNoByte));

  // Each byte's position is the first that holds it, or -1 when none does.
  const std::array<int, 256> pos = alph_positions(g.cipher_alph);
  for (int b = 0; b < 256; ++b) {
    const int p = pos[static_cast<std::size_t>(b)];
    FUZZ_CHECK(p >= -1 && p < kLetters);
    FUZZ_CHECK(p == alph_index(g.cipher_alph, static_cast<std::uint8_t>(b)));
    for (int i = 0; i < (p < 0 ? kLetters : p); ++i) FUZZ_CHECK(g.cipher_alph[static_cast<std::size_t>(i)] != b);
    if (p >= 0) FUZZ_CHECK(g.cipher_alph[static_cast<std::size_t>(p)] == b);
  }
  return 0;
}
