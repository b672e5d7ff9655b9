// Looking up the data folders.
#include "platform/data_dir.h"

#include <sys/stat.h>

#include <cstdlib>

#ifndef MORVANE_DICT_INSTALL_DIR
#define MORVANE_DICT_INSTALL_DIR "/usr/local/share/morvane"
#endif

namespace morvane {

std::vector<std::string> data_dirs() {
  std::vector<std::string> dirs;
  for (const char* variable : {"MORVANE_DATA_DIR", "MORVANE_DICT_DIR"}) {
    if (const char* dir = std::getenv(variable); dir && *dir) {
      dirs.emplace_back(dir);
      break;
    }
  }
  dirs.emplace_back(MORVANE_DICT_INSTALL_DIR);
  return dirs;
}

std::string find_data_file(const std::string& name, DataFileKind kind) {
  for (const std::string& dir : data_dirs()) {
    const std::string path = dir + "/" + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) continue;
    if (kind == DataFileKind::regular ? S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) return path;
  }
  return {};
}

}  // namespace morvane
