// Finding the model.
#include "solver/model_path.h"

#include <sys/stat.h>

#include <cstdlib>

#ifndef MORVANE_DICT_INSTALL_DIR
#define MORVANE_DICT_INSTALL_DIR "/usr/local/share/morvane"
#endif

namespace morvane::solver {

std::vector<std::string> model_places() {
  std::vector<std::string> places;
  if (const char* dir = std::getenv("MORVANE_DICT_DIR"); dir && *dir)
    places.push_back(std::string(dir) + "/" + kModelName);
  places.push_back(std::string(MORVANE_DICT_INSTALL_DIR) + "/" + kModelName);
  return places;
}

std::string find_model() {
  for (const std::string& place : model_places()) {
    struct stat st {};
    if (::stat(place.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return place;
  }
  return {};
}

}  // namespace morvane::solver
