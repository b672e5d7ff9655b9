// Finding the model.
#include "solver/model_path.h"

#include "platform/data_dir.h"

namespace morvane::solver {

std::vector<std::string> model_places() {
  std::vector<std::string> places;
  for (const std::string& dir : data_dirs()) places.push_back(dir + "/" + kModelName);
  return places;
}

std::string find_model() { return find_data_file(kModelName, DataFileKind::not_folder); }

}  // namespace morvane::solver
