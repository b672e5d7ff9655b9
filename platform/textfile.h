// Files as DOS-style text streams: reading drops every carriage return (0x0D) and ends
// at the first Ctrl-Z (0x1A); writing stores each line feed as CR LF. Every other byte
// passes unchanged. Readers and writers are buffered and report failures to their caller.
//
// A written file is replaced whole (platform/atomic_file): a run that fails or is stopped
// leaves the file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_id.h"

namespace morvane {

inline constexpr int kTextEnd = -1;  // what text_get returns past the last byte

#ifndef MORVANE_TEXT_BUFFER
#define MORVANE_TEXT_BUFFER (1 << 16)
#endif
inline constexpr std::size_t kTextBuffer = MORVANE_TEXT_BUFFER;  // bytes read at a time

struct TextReader {
  int fd = -1;
  std::vector<unsigned char> buf;  // cleaned bytes of the current block
  std::size_t pos = 0;             // next byte of buf to hand out
  std::size_t len = 0;             // cleaned bytes in buf
  bool ended = false;              // Ctrl-Z or the end of the file was met
  int error = 0;                   // errno of a failed read, 0 if none
};

// A text writer: a filter (LF -> CR LF) with a buffer over one atomic file.
struct TextWriter {
  AtomicFile file;
  std::vector<unsigned char> buf;  // bytes not yet written
  int error = 0;                   // errno of the first failure, 0 if none
};

// Opens a file for reading. Returns false and sets errno when it cannot be opened
// (a folder counts as a file that cannot be opened: EISDIR).
bool text_open_read(TextReader& r, const std::string& name);

// Refills the buffer with the next cleaned block; false at the end of the text.
bool text_fill(TextReader& r);

// The next byte (0..255) or kTextEnd.
inline int text_get(TextReader& r) {
  if (r.pos == r.len && !text_fill(r)) return kTextEnd;
  return r.buf[r.pos++];
}

// Sets the reader back to the first byte of the file.
void text_rewind(TextReader& r);

void text_close(TextReader& r);

inline bool text_is_open(const TextReader& r) { return r.fd >= 0; }

// Opens a writer that will replace the file `name`. Returns false and sets errno when it
// cannot: the folder takes no new file, the file may not be written, or it is a folder.
bool text_open_write(TextWriter& w, const std::string& name, Links links = Links::follow);

// Writes out what is buffered; a failure is kept in w.error.
void text_flush(TextWriter& w);

// Appends one byte; a line feed becomes CR LF.
inline void text_put(TextWriter& w, unsigned char b) {
  if (b == '\n') w.buf.push_back('\r');
  w.buf.push_back(b);
  if (w.buf.size() >= kTextBuffer) text_flush(w);
}

// Appends bytes as text_put would, copied in one piece when they hold no line feed.
void text_put_raw(TextWriter& w, const unsigned char* p, std::size_t n);

// Flushes, closes and puts the file written in the target's place (keeping the target's
// permissions and owners); returns false (w.error set) when any of it failed, and then the
// target is as it was.
bool text_commit(TextWriter& w);

// Closes the writer and removes what it wrote; the target is as it was.
void text_discard(TextWriter& w);

inline bool text_is_open(const TextWriter& w) { return w.file.is_open(); }

// The file that an open reader reads.
FileId file_id(const TextReader& r);

}  // namespace morvane
