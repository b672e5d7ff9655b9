// Looking up the data folders.
#include "platform/data_dir.h"

#include <cstdlib>

#include "platform/file_id.h"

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
    const FileId id = file_id(path);
    if (id.exists && (kind == DataFileKind::regular ? id.regular : !id.folder)) return path;
  }
  return {};
}

}  // namespace morvane
