// Temporary files renamed into place, and their removal on a signal.
#include "solver/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace morvane::solver {

namespace {

// The temporary files a signal handler removes. A handler may only touch plain memory, so
// the names are kept in fixed buffers; a slot is published by its flag after its name.
constexpr int kSlots = 8;
char g_temp_names[kSlots][PATH_MAX];
volatile sig_atomic_t g_temp_used[kSlots];

extern "C" void remove_temps_and_die(int sig) {
  for (int i = 0; i < kSlots; ++i)
    if (g_temp_used[i]) ::unlink(g_temp_names[i]);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Signals held back while a slot changes, so a handler never sees half a name.
class BlockSignals {
 public:
  BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

int take_slot(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_temp_used[i]) continue;
    std::memcpy(g_temp_names[i], name.c_str(), name.size() + 1);
    g_temp_used[i] = 1;
    return i;
  }
  return -1;
}

mode_t creation_mode() {
  // The umask can only be read by setting it; this runs before any thread starts.
  static const mode_t mask = [] {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  return static_cast<mode_t>(0666 & ~mask);
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void install_signal_cleanup() {
  (void)creation_mode();
  struct sigaction sa {};
  sa.sa_handler = remove_temps_and_die;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

std::string follow_links(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return path;
    link.resize(static_cast<std::size_t>(n));
    path = !link.empty() && link[0] == '/' ? link : folder_of(path) + "/" + link;
  }
  return path;
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(const std::string& target) {
  discard();
  target_ = follow_links(target);
  error_ = 0;
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ >= 0;
  }
  // A dot name beside the target, short enough for any file system's name limit.
  std::string base = base_of(target_).substr(0, 200);
  std::string name = folder_of(target_) + "/." + base + ".XXXXXX";
  {
    BlockSignals hold;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    slot_ = take_slot(name);
  }
  temp_ = name;
  const mode_t mode = exists ? static_cast<mode_t>(st.st_mode & 07777) : creation_mode();
  if (exists && ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
    // Only the owner or root may give a file away; the copy stays the writer's.
  }
  if (::fchmod(fd_, mode) != 0) {
    const int e = errno;
    discard();
    errno = e;
    return false;
  }
  return true;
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

void AtomicFile::write(std::string_view bytes) {
  if (fd_ < 0 || error_ != 0) return;
  if (!write_all(fd_, bytes)) error_ = errno;
}

bool AtomicFile::commit() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  int e = error_;
  if (e == 0 && !temp_.empty() && ::fsync(fd_) != 0) e = errno;
  if (::close(fd_) != 0 && e == 0) e = errno;
  fd_ = -1;
  if (e == 0 && !temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) {
    discard();
    errno = e;
    return false;
  }
  if (slot_ >= 0) g_temp_used[slot_] = 0;
  slot_ = -1;
  temp_.clear();
  return true;
}

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (slot_ >= 0) g_temp_used[slot_] = 0;
  slot_ = -1;
  temp_.clear();
}

}  // namespace morvane::solver
