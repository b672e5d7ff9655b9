// The rule that a run never writes a file it reads.
#include "dialogue/files.h"

#include "dialogue/run_end.h"
#include "state.h"

namespace morvane {

void refuse_written(const TextReader& r, const char* as_result, const char* as_alphabet) {
  const FileId id = file_id(r);
  if (id == g.result_file) fail(as_result, kStatusSameFile);
  if (as_alphabet && id == g.alphabet_file) fail(as_alphabet, kStatusSameFile);
}

void refuse_written(const FileId& id, const char* as_result) {
  if (id == g.result_file) fail(as_result, kStatusSameFile);
}

int commit_written(int status) {
  if (text_is_open(g.saved_alphabet) && !text_commit(g.saved_alphabet)) {
    report("\nalph_our.txt write error!", g.saved_alphabet.error);
    status = kStatusIo;
  }
  if (!text_commit(g.result)) {
    report("\nResult file write error!", g.result.error);
    status = kStatusIo;
  }
  return status;
}

void discard_written() {
  text_discard(g.saved_alphabet);
  text_discard(g.result);
}

}  // namespace morvane
