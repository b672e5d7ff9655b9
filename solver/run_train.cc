// Training a model from the user's own texts.
#include "ngram/model.h"
#include "platform/atomic_file.h"
#include "platform/file_id.h"
#include "platform/system.h"
#include "solver/input.h"
#include "solver/messages.h"
#include "solver/run.h"
#include "solver/scan.h"

namespace morvane::solver {

Status run_train(const Options& o) {
  const std::string& name = *o.model_out;
  // "-" is standard output, written where it stands.
  const std::string target = name == "-" ? "/dev/stdout" : name;
  std::vector<NamedFile> inputs;
  for (const std::string& t : o.texts) inputs.push_back({"TEXT", t});
  if (const auto clash = output_that_is_input({{"--model-out", name}}, inputs)) {
    complain((name == "-" ? std::string("standard output") : "--model-out " + in_quotes(name)) + " is the text " +
             in_quotes(inputs[clash->second].name) + "; nothing written");
    return Status::output_is_input;
  }
  // The model's file is tried before the training, so that one that cannot be made costs
  // no time; the save makes it again and puts it in place whole.
  {
    AtomicFile file;
    if (!file.open(target)) {
      complain("cannot create " + in_quotes(name) + ": " + error_text(errno));
      return Status::io_error;
    }
  }

  // Each text is read in the encoding it is in (or the one forced), its letters folded.
  std::vector<std::vector<std::uint8_t>> texts;
  std::uint64_t total = 0;
  for (const std::string& text : o.texts) {
    Input input;
    Scanner scanner(SIZE_MAX);
    const std::string shown = text == "-" ? std::string("standard input") : in_quotes(text);
    if (const InputResult r = first_pass(text, input, scanner); r.fault != InputFault::none) {
      complain(std::string(r.fault == InputFault::open ? "cannot open " : "cannot read ") + shown + ": " +
               error_text(r.error));
      return Status::io_error;
    }
    const Encoding e = o.encoding.value_or(scanner.detected());
    texts.push_back(scanner.letters(e).sample);
    total += texts.back().size();
  }
  if (total < ngram::kMinTrainLetters) {
    complain("the texts hold " + std::to_string(total) + " letters; training needs at least " +
             std::to_string(ngram::kMinTrainLetters) + "; nothing written");
    return Status::too_few_letters;
  }
  const ngram::Model model = ngram::train_model(texts);
  if (!ngram::save_model(model, target)) {
    complain("cannot write " + in_quotes(name) + ": " + error_text(errno));
    return Status::io_error;
  }
  if (!o.quiet) {
    char line[200];
    std::snprintf(line, sizeof line, "%s: a model of %llu letters written to %s (Russian text %.3f nats a letter, random letters %.3f)\n",
                  kProgram, static_cast<unsigned long long>(total), in_quotes(name).c_str(),
                  model.typical_russian(), model.typical_random());
    (void)write_all(kStandardError, line);
  }
  return Status::solved;
}

}  // namespace morvane::solver
