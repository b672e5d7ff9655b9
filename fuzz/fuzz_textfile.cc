// The DOS text reader: any file bytes, read to the end with a rewind somewhere in the middle.
// What comes out must be the bytes before the first Ctrl-Z without their carriage
// returns, both before and after the rewind, and the end must stay the end.
//
// Input: one byte of layout, one byte for the rewind point, then the file bytes. The
// layout can put the file bytes right after a block of filler, so that Ctrl-Z, CR LF
// pairs and all-CR blocks fall on the reader's block boundary (the fuzz build reads
// 100 bytes a block; the filler also works with the full-size block).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "platform/textfile.h"

using namespace morvane;

namespace {

// The file: the bytes alone, or behind filler that ends `lead` bytes before the end
// of the first block, or repeated until they cross into the second block.
std::vector<std::uint8_t> file_bytes(std::uint8_t layout, const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file;
  const std::size_t lead = (layout >> 2) % kTextBuffer;
  switch (layout & 3) {
    case 0:
      break;
    case 1:
      file.assign(kTextBuffer - lead, 'A');
      break;
    case 2:
      file.assign(kTextBuffer - lead, 0x0D);
      break;
    case 3:
      if (size > 0)
        while (file.size() <= kTextBuffer) file.insert(file.end(), data, data + size);
      return file;
  }
  file.insert(file.end(), data, data + size);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::quiet_state();
  const std::vector<std::uint8_t> file = file_bytes(data[0], data + 2, size - 2);
  const std::vector<std::uint8_t> want = fuzz::dos_text(file.data(), file.size());
  const std::size_t rewind_at = want.size() * data[1] / 255;

  fuzz::MemFile mem(file.data(), file.size());
  TextReader r;
  FUZZ_CHECK(text_open_read(r, mem.name()));
  for (std::size_t i = 0; i < rewind_at; ++i) FUZZ_CHECK(text_get(r) == want[i]);
  text_rewind(r);
  std::size_t n = 0;
  for (int c; (c = text_get(r)) != kTextEnd; ++n) {
    FUZZ_CHECK(c != 0x0D);
    FUZZ_CHECK(n < want.size());  // nothing after the first Ctrl-Z
    FUZZ_CHECK(c == want[n]);
  }
  FUZZ_CHECK(n == want.size());
  FUZZ_CHECK(text_get(r) == kTextEnd);  // the end stays the end
  FUZZ_CHECK(r.error == 0);
  text_close(r);
  FUZZ_CHECK(!text_is_open(r));
  return 0;
}
