// Files as DOS-style text streams: reading drops every carriage return (0x0D) and ends
// at the first Ctrl-Z (0x1A); writing stores each line feed as CR LF. Every other byte
// passes unchanged. Readers and writers are buffered and report failures to their caller.
//
// A written file is replaced whole: the writer fills a temporary file beside it and puts
// it in the file's place only when committed, so a run that fails or is stopped leaves the
// file as it was. Devices and pipes, which have no place to take, are written directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

struct TextWriter {
  int fd = -1;
  std::vector<unsigned char> buf;  // bytes not yet written
  int error = 0;                   // errno of the first failed write, 0 if none
  std::string target;              // the file that the commit replaces
  std::string temporary;           // the file being written; empty when writing the target itself
};

// How a writer treats a symbolic link in the file's place.
enum class Links {
  follow,   // the file it points to is replaced (a name the user gave)
  replace,  // the link itself is replaced by the file (a name the program chose)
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

// Removes every temporary file that a writer still holds. Safe in a signal handler.
void remove_temporary_files();

inline bool text_is_open(const TextWriter& w) { return w.fd >= 0; }

// Which file a name leads to: its device and inode after following links, or none.
struct FileId {
  bool exists = false;
  unsigned long long dev = 0;
  unsigned long long ino = 0;
  friend bool operator==(const FileId& a, const FileId& b) {
    return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
  }
};

// The file that `name` leads to now (following links).
FileId file_id(const std::string& name);

// The file that an open reader reads.
FileId file_id(const TextReader& r);

// The path that a writer of `name` would put its file at: the name, or with
// Links::follow the end of the chain of symbolic links that starts there, whether that
// file exists or not.
std::string write_target(const std::string& name, Links links);

// True when two paths name one place: the same folder (after following links) and the
// same last component.
bool same_place(const std::string& a, const std::string& b);

}  // namespace morvane
