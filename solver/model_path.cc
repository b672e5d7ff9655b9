// Finding the model.
#include "solver/model_path.h"

#include "platform/data_dir.h"

namespace morvane::solver {

const char* model_name(ngram::Language l) {
  switch (l) {
    case ngram::Language::ru: return kModelName;
    case ngram::Language::ru33: return "russian33.model";
    case ngram::Language::en: return "english.model";
  }
  return kModelName;
}

std::vector<std::string> model_places(ngram::Language l) {
  std::vector<std::string> places;
  for (const std::string& dir : data_dirs()) places.push_back(dir + "/" + model_name(l));
  return places;
}

std::string find_model(ngram::Language l) { return find_data_file(model_name(l), DataFileKind::not_folder); }

const char* word_model_name(ngram::Language l) {
  switch (l) {
    case ngram::Language::ru: return "russian-words.model";
    case ngram::Language::ru33: return "russian33-words.model";
    case ngram::Language::en: return "english-words.model";
  }
  return "russian-words.model";
}

std::string find_word_model(ngram::Language l) {
  return find_data_file(word_model_name(l), DataFileKind::not_folder);
}

}  // namespace morvane::solver
