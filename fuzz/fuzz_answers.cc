// The answer reader: the bytes after the first are standard input, read by a sequence
// of key, number and word reads that the first byte picks (two bits a read, in turn).
// Every read must take something from the input or report its end, so that no question
// of the dialogue can ask for ever; what a read returns must be something it can mean.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_util.h"
#include "platform/console.h"

using namespace morvane;

namespace {

enum Read { kKey, kNumber, kWord, kUtf8Word };

// Performs one read; false when it met the end of the input.
bool read_one(Read what) {
  console.out_utf8 = what == kUtf8Word;
  switch (what) {
    case kKey: {
      const int k = read_key();
      FUZZ_CHECK(k >= -1 && k <= 255);
      return k != -1;
    }
    case kNumber: {
      return read_number().status != Answer::end;
    }
    case kWord:
    case kUtf8Word: {
      const auto w = read_word();
      if (!w) return false;
      FUZZ_CHECK(!w->empty());
      if (what == kWord)
        for (const char c : *w) FUZZ_CHECK(!std::isspace(static_cast<unsigned char>(c)));
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::quiet_state();
  const unsigned plan = data[0];
  console.in = fuzz::answers_stream(data + 1, size - 1);
  for (std::size_t i = 0;; ++i) {
    const long before = std::ftell(console.in);
    const auto what = static_cast<Read>((plan >> (2 * (i % 4))) & 3);
    const bool answered = read_one(what);
    const long after = std::ftell(console.in);
    if (!answered) {
      // The end stays the end for every kind of read.
      FUZZ_CHECK(read_key() == -1);
      FUZZ_CHECK(read_number().status == Answer::end);
      FUZZ_CHECK(!read_word());
      break;
    }
    FUZZ_CHECK(after > before);  // an answer takes at least one byte
    FUZZ_CHECK(i <= size);
  }
  std::fclose(console.in);
  console.in = stdin;
  return 0;
}
