// The data folders, where the dictionaries and the letter model are looked for: the folder
// named by $MORVANE_DATA_DIR ($MORVANE_DICT_DIR, its older name, when it is not set), then
// the installed data folder.
#pragma once

#include <string>
#include <vector>

namespace morvane {

// The data folders in the order they are searched: the environment's folder when the
// variable is set and not empty, then the installed folder.
std::vector<std::string> data_dirs();

// What a data file found may be: a regular file only, or anything but a folder.
enum class DataFileKind { regular, not_folder };

// The path of the first file `name` of the kind in data_dirs(), or empty when none holds one.
std::string find_data_file(const std::string& name, DataFileKind kind = DataFileKind::regular);

}  // namespace morvane
