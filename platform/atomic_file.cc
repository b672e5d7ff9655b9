// Temporary files renamed into place, and the registry that a signal handler cleans.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/file_id.h"
#include "platform/signals.h"

namespace morvane {

// One temporary file's name, where a signal handler can read it. Slots are never freed:
// a released one is taken again by a later name that fits, so the list only grows as far
// as the most files held at once.
struct TemporarySlot {
  std::atomic<int> state{0};  // kFree, kHeld (the handler removes it) or kFilling
  char* path = nullptr;
  std::size_t capacity = 0;
  TemporarySlot* next = nullptr;  // set before the slot is published, never changed after
};

namespace {

constexpr int kFree = 0, kHeld = 1, kFilling = 2;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<TemporarySlot*>::is_always_lock_free,
              "a signal handler reads the registry");

std::atomic<TemporarySlot*> g_slots{nullptr};

// Publishes a temporary file's name; nothing when no memory is left for it.
TemporarySlot* hold_temporary(const std::string& path) {
  for (TemporarySlot* s = g_slots.load(); s; s = s->next) {
    int expected = kFree;
    if (s->capacity > path.size() && s->state.compare_exchange_strong(expected, kFilling)) {
      std::memcpy(s->path, path.c_str(), path.size() + 1);
      s->state.store(kHeld);
      return s;
    }
  }
  auto* s = new (std::nothrow) TemporarySlot;
  if (!s) return nullptr;
  s->capacity = std::max<std::size_t>(path.size() + 1, 256);
  s->path = new (std::nothrow) char[s->capacity];
  if (!s->path) {
    delete s;
    return nullptr;
  }
  std::memcpy(s->path, path.c_str(), path.size() + 1);
  s->state.store(kHeld);
  s->next = g_slots.load();
  while (!g_slots.compare_exchange_weak(s->next, s)) {
  }
  return s;
}

void release_temporary(TemporarySlot*& s) {
  if (s) s->state.store(kFree);
  s = nullptr;
}

// The mode a new file gets: 0666 less the umask, which can only be read by setting it.
mode_t new_file_mode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The descriptor that a name such as /dev/stdout or /proc/self/fd/3 stands for, or -1.
int named_descriptor(const std::string& name) {
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                  "/proc/" + std::to_string(::getpid()) + "/fd/"};
  for (const std::string& p : prefixes) {
    if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) continue;
    int n = 0;
    for (std::size_t i = p.size(); i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9' || n > 100000000) return -1;
      n = n * 10 + (name[i] - '0');
    }
    return n;
  }
  return -1;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The path of the regular file open (O_PATH) on `fd` as the kernel resolved it, checked to
// lead to that very file; empty when it cannot be had.
std::string kernel_path(int fd, const std::string& name, const struct stat& opened) {
  std::string candidates[2];
  char buf[PATH_MAX + 1];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  if (const ssize_t n = ::readlink(link.c_str(), buf, PATH_MAX); n > 0) candidates[0].assign(buf, static_cast<std::size_t>(n));
  if (char* real = ::realpath(name.c_str(), nullptr)) {
    candidates[1] = real;
    std::free(real);
  }
  for (const std::string& c : candidates) {
    struct stat st {};
    if (!c.empty() && c[0] == '/' && ::lstat(c.c_str(), &st) == 0 && S_ISREG(st.st_mode) && same_file(st, opened))
      return c;
  }
  return {};
}

// True for a link that someone else may have planted: in a sticky folder that everyone may
// write, owned neither by this process's user nor by the folder's owner. The kernel refuses
// to follow such a link when fs.protected_symlinks is set; the writer refuses it always.
bool planted_link(const std::string& name, const struct stat& link) {
  struct stat folder {};
  if (::stat(folder_of(name).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

}  // namespace

void remove_temporary_files() {
  for (TemporarySlot* s = g_slots.load(); s; s = s->next)
    if (s->state.load() == kHeld) ::unlink(s->path);
}

bool write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string write_target(const std::string& name, Links links) {
  if (links == Links::replace || named_descriptor(name) >= 0) return name;
  const int fd = ::open(name.c_str(), O_PATH | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    std::string path;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) path = kernel_path(fd, name, st);
    ::close(fd);
    return path.empty() ? name : path;
  }
  // A link that leads nowhere: the name the kernel would create, read from the links.
  // Only identity checks use it; a writer lets the kernel create the file (see open()).
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char to[PATH_MAX + 1];
    const ssize_t n = ::readlink(path.c_str(), to, PATH_MAX);
    if (n <= 0) break;
    const std::string link(to, static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : folder_of(path) + "/" + link;
  }
  return path;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept { *this = std::move(other); }

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this == &other) return *this;
  discard();
  name_ = std::move(other.name_);
  target_ = std::move(other.target_);
  dangling_ = std::exchange(other.dangling_, false);
  temporary_ = std::move(other.temporary_);
  fd_ = std::exchange(other.fd_, -1);
  error_ = std::exchange(other.error_, 0);
  finished_ = std::exchange(other.finished_, false);
  placeholder_ = std::exchange(other.placeholder_, false);
  dev_ = other.dev_;
  ino_ = other.ino_;
  slot_ = std::exchange(other.slot_, nullptr);
  other.temporary_.clear();
  return *this;
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(const std::string& name, Links links) {
  discard();
  *this = AtomicFile{};
  target_ = name_ = name;
  // A name of a descriptor already open is that descriptor: written where it stands, in
  // its mode (appending when it appends).
  if (links == Links::follow) {
    if (const int n = named_descriptor(name); n >= 0) {
      fd_ = ::fcntl(n, F_DUPFD_CLOEXEC, 3);
      return fd_ >= 0;
    }
  }
  struct stat st {};
  bool exists = false;
  if (links == Links::follow) {
    if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && planted_link(name, st)) {
      errno = EACCES;
      return false;
    }
    // The kernel follows the links: the file found is the one replaced.
    const int opened = ::open(name.c_str(), O_PATH | O_CLOEXEC);
    const int open_error = opened < 0 ? errno : 0;
    if (open_error == ENOENT && ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // A link that leads nowhere: the kernel makes the file it names at the commit, as
      // the shell's > would; until then the temporary file waits where that will be.
      dangling_ = true;
      target_ = write_target(name, Links::follow);
    }
    if (opened < 0 && open_error != ENOENT) {
      discard();
      errno = open_error;
      return false;
    }
    if (opened >= 0) {
      exists = ::fstat(opened, &st) == 0;
      if (exists && S_ISREG(st.st_mode)) {
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        target_ = kernel_path(opened, name, st);
      }
      ::close(opened);
      if (exists && S_ISREG(st.st_mode) && target_.empty()) {
        target_ = name;
        discard();
        errno = ELOOP;  // the file found could not be named again
        return false;
      }
    }
  } else {
    exists = ::lstat(name.c_str(), &st) == 0;
  }
  if (exists && S_ISDIR(st.st_mode)) {
    discard();
    errno = EISDIR;
    return false;
  }
  if (exists && links == Links::follow && !S_ISREG(st.st_mode)) {
    // A device or a pipe is written as it is: it has no place that a file could take.
    fd_ = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ >= 0;
  }
  const bool regular = exists && S_ISREG(st.st_mode);
  // The shell's > writes a file that access(2) lets it write, and only such a file.
  if (regular && ::access(target_.c_str(), W_OK) != 0) {
    const int e = errno;
    discard();
    errno = e;
    return false;
  }
  std::string path = folder_of(target_) + "/.morvane-XXXXXX";
  {
    const EndingSignalsHeld held;  // no signal between making the file and noting it
    fd_ = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd_ < 0) {
      const int e = errno;
      discard();
      errno = e;
      return false;
    }
    temporary_ = path;
    slot_ = hold_temporary(path);
  }
  if (!slot_) {
    discard();
    errno = ENOMEM;
    return false;
  }
  // The file keeps the owners and permissions of the one it replaces.
  if (regular && ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
    // Only root may give a file away; the new file stays the writer's.
  }
  if (::fchmod(fd_, regular ? static_cast<mode_t>(st.st_mode & 07777) : new_file_mode()) != 0) {
    const int e = errno;
    discard();
    errno = e;
    return false;
  }
  return true;
}

void AtomicFile::write(std::string_view bytes) {
  if (fd_ < 0 || error_ != 0) return;
  finished_ = false;
  if (!write_all(fd_, bytes)) error_ = errno;
}

bool AtomicFile::finish() {
  if (fd_ < 0) {
    errno = error_ != 0 ? error_ : EBADF;
    return false;
  }
  if (error_ == 0 && !finished_ && !temporary_.empty() && ::fsync(fd_) != 0) error_ = errno;
  if (error_ != 0) {
    errno = error_;
    return false;
  }
  finished_ = true;
  return true;
}

bool AtomicFile::commit() {
  if (fd_ < 0) {
    errno = error_ != 0 ? error_ : EBADF;
    return false;
  }
  int e = finish() ? 0 : errno;
  if (::close(fd_) != 0 && e == 0) e = errno;
  fd_ = -1;
  if (e == 0 && dangling_) e = make_through_link();
  if (e == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) {
    discard();
    error_ = e;
    errno = e;
    return false;
  }
  {
    const EndingSignalsHeld held;
    release_temporary(slot_);
  }
  temporary_.clear();
  placeholder_ = dangling_ = false;
  return true;
}

int AtomicFile::make_through_link() {
  const int made = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, new_file_mode());
  if (made < 0) return errno;
  struct stat st {};
  const int e = ::fstat(made, &st) == 0 ? 0 : errno;
  ::close(made);
  if (e != 0) return e;
  placeholder_ = true;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  const int opened = ::open(name_.c_str(), O_PATH | O_CLOEXEC);
  if (opened < 0) return errno;
  std::string path = kernel_path(opened, name_, st);
  ::close(opened);
  if (path.empty()) return ELOOP;
  // The file made must be where the temporary file waits: one folder, one rename.
  if (!(file_id(folder_of(path)) == file_id(folder_of(temporary_)))) return EXDEV;
  target_ = path;
  return 0;
}

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    const EndingSignalsHeld held;
    ::unlink(temporary_.c_str());
    release_temporary(slot_);
    temporary_.clear();
  }
  if (placeholder_) {
    // The empty file that open() made through a dangling link goes again, if it is still it.
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == 0)
      ::unlink(target_.c_str());
    placeholder_ = false;
  }
}

}  // namespace morvane
