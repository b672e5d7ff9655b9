// The word breaks of a ciphertext as morvane-solve hands them to the search: where the
// first pass puts them in each reading of the text, the word model found or named (and
// what is refused of it), the models that --train --word-breaks writes, and what the
// summary and the JSON say of the breaks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/letter_code.h"
#include "ngram/english_prose.h"
#include "ngram/model.h"
#include "ngram/prose.h"
#include "solver/scan.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

using morvane::solver::Encoding;
using morvane::solver::Scanner;

std::string bundled(const char* name) { return std::string(MORVANE_SOURCE_DIR) + "/data/" + name; }

// The breaks of one reading of a text, as the first pass finds them.
struct BreakCase {
  const char* name;
  std::string bytes;
  Encoding reading;
  std::vector<bool> breaks;  // one per letter
};

TEST(WordBreaks, TheFirstPassPutsABreakWhereAnythingButLettersStandsBetweenTwo) {
  const std::vector<bool> yozh = {false, false, true, false, false, true, true, false, false, true, false, true, false, false};
  const BreakCase cases[] = {
      // Ё ж | к о т | и | в с ё | д а | н е т: blanks, punctuation, a dash, a line end, a
      // tab and a digit each make one break however many stand together; none before
      // the first letter or after the last.
      {"UTF-8", "«Ёж, кот!» — и\n\tвсё. 5да-нет…", Encoding::utf8, yozh},
      {"code page 866", cp("Ёж, кот! - и\r\n\tвсё. 5да-нет..."), Encoding::cp866, yozh},
      {"Windows-1251", "\xE4\xE0, \xED\xE5\xF2", Encoding::cp1251, {false, false, true, false, false}},
      {"KOI8-R", "\xC4\xC1, \xCE\xC5\xD4", Encoding::koi8r, {false, false, true, false, false}},
      {"a malformed UTF-8 byte between letters", "да\xFFнет", Encoding::utf8, {false, false, true, false, false}},
      {"a byte of no letter in code page 866", cp("да") + "\xFF" + cp("нет"), Encoding::cp866,
       {false, false, true, false, false}},
      {"letters only", "данет", Encoding::utf8, {false, false, false, false, false}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scanner scanner(100);
    scanner.feed(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    scanner.finish();
    const auto& scan = scanner.letters(c.reading);
    EXPECT_EQ(scan.breaks, c.breaks);
    EXPECT_EQ(scan.sample.size(), c.breaks.size());
  }
}

// The breaks go with the sample: as many as its letters, when the text goes on beyond it.
TEST(WordBreaks, TheBreaksEndWithTheSample) {
  const std::string text = "да, нет, мир";
  Scanner scanner(4);
  scanner.feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  scanner.finish();
  const auto& scan = scanner.letters(Encoding::utf8);
  EXPECT_EQ(scan.letters, 8u);
  EXPECT_EQ(scan.breaks, (std::vector<bool>{false, false, true, false}));
}

// Runs of the built binary on a ciphertext of fortunes-ru prose that kept its layout.
class WordBreaksRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
    if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
    plain = prose_slice(300000, 300);
    std::mt19937 gen(7);
    alphabet = mixed_alphabet(gen);
    write_file("cipher.txt", encipher_layout(plain, cp("ЛУНА"), alphabet));
    // The same letters in groups of five, ten groups a line: breaks that are no words'.
    const std::string letters = capitals_of(read_file("cipher.txt"));
    std::string fives;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      if (i > 0) fives += i % 50 == 0 ? "\n" : i % 5 == 0 ? " " : "";
      fives += letters[i];
    }
    write_file("fives.txt", fives + "\n");
    write_file("back.txt", "old");
    std::filesystem::create_directory("data");
    std::filesystem::copy_file(model_path(), "data/russian.model");
    data_dir = std::filesystem::absolute("data").string();
  }
  // A run whose bundled models are looked for in the folder data/ only.
  RunResult run_with_data(const std::vector<std::string>& args) {
    return run_program(binary(), args, {}, {{"MORVANE_DATA_DIR", data_dir}});
  }
  // A run on `input` with seed 1 and its JSON on standard output, the plaintext to
  // back.txt, the breaks scored where they are worth it or (`scored` false) not at all.
  RunResult run_json(const std::string& input, bool scored) {
    std::vector<std::string> args{"--seed", "1", "--threads", "2", "--json", "--no-plain", "-o", "back.txt"};
    if (!scored) args.insert(args.end(), {"--word-breaks", "no"});
    args.push_back(input);
    return run_with_data(args);
  }
  ScratchDir dir;
  std::string plain, alphabet, data_dir;
};

// A damaged copy of the bundled word model: its first kilobyte.
void write_damaged_word_model(const std::string& name) {
  write_file(name, read_file(bundled("russian-words.model")).substr(0, 1024));
}

// A word model given that is none, or of other letters, or damaged, or missing, and a
// word model given as the model: a message, the model's status, nothing written.
TEST_F(WordBreaksRun, AWordModelThatDoesNotFitIsRefused) {
  write_damaged_word_model("damaged.model");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--word-model", bundled("russian.model")}, 4,
       "the word model '" + bundled("russian.model") + "' is a model of letters alone"},
      {{"--word-model", bundled("english-words.model")}, 4,
       "has the letters ABCDEFGHIJKLMNOPQRSTUVWXYZ, but the model '" + model_path() +
           "' the letters АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
      {{"--word-model", "damaged.model"}, 4, "the word model 'damaged.model' is damaged: "},
      {{"--word-model", "nothing.model"}, 4, "cannot read the word model 'nothing.model': No such file or directory"},
      {{"--model", bundled("russian-words.model")}, 4, "give it with --word-model FILE"},
      {{"--word-model", "back.txt"}, 6, "-o 'back.txt' is the --word-model file; nothing written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--seed", "1", "cipher.txt", "-o", "back.txt"});
    expect_refused(solve(args), c.status, c.message);
    EXPECT_EQ(read_file("back.txt"), "old");
    EXPECT_EQ(other_files({"cipher.txt", "fives.txt", "back.txt", "damaged.model", "data"}), std::vector<std::string>{});
  }
}

// The bundled word model beside the model: none is no fault, and it is read only where
// the text's breaks are worth scoring and a search is run. A damaged one in the data
// folder shows which runs read it.
TEST_F(WordBreaksRun, TheBundledWordModelIsReadOnlyWhereTheBreaksAreWorthIt) {
  const struct {
    const char* name;
    bool damaged_there;  // a damaged russian-words.model in the data folder, else none
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"no word model beside the model", false, {"cipher.txt"}, 0},
      {"a damaged one, read for a text with breaks", true, {"cipher.txt"}, 4},
      {"a damaged one, left unread with --word-breaks no", true, {"--word-breaks", "no", "cipher.txt"}, 0},
      {"a damaged one, left unread for groups of five", true, {"fives.txt"}, 0},
      {"a damaged one, left unread with --model", true, {"--model", data_dir + "/russian.model", "cipher.txt"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("data/russian-words.model");
    if (c.damaged_there) write_damaged_word_model("data/russian-words.model");
    write_file("back.txt", "old");
    std::vector<std::string> args{"--seed", "1", "--threads", "2", "--json", "--no-plain", "-o", "back.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run_with_data(args);
    ASSERT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
      EXPECT_NE(r.err.find("the word model '" + data_dir + "/russian-words.model' is damaged"), std::string::npos)
          << r.err;
      EXPECT_EQ(read_file("back.txt"), "old");
      EXPECT_EQ(r.out, "");
      continue;
    }
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["word_breaks"], false);
    EXPECT_EQ(r.err.find("word breaks:"), std::string::npos) << r.err;
    const std::string back = read_file("back.txt");
    EXPECT_GE(share_right(capitals_of(back), capitals_of(fold_yo(plain))), 0.95) << back;
  }
}

// Each language's bundled word model is the one beside its model, <name>-words.model: a
// damaged one there is read (and refused) for a text of that language with breaks.
TEST_F(WordBreaksRun, EachLanguageLooksForItsOwnWordModel) {
  write_file("english.txt", std::string(ngram::test::kEnglishProse.substr(0, 600)));
  write_file("russian.txt", std::string(ngram::test::kProse.substr(0, 900)));
  const struct {
    const char* language;
    const char* model;
    const char* word_model;
    const char* text;
  } cases[] = {
      {"ru33", "russian33.model", "russian33-words.model", "russian.txt"},
      {"en", "english.model", "english-words.model", "english.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    std::filesystem::copy_file(bundled(c.model), std::string("data/") + c.model);
    write_damaged_word_model(std::string("data/") + c.word_model);
    const RunResult r = run_with_data({"--language", c.language, c.text, "-o", "back.txt"});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("the word model '" + data_dir + "/" + c.word_model + "' is damaged"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_file("back.txt"), "old");
  }
}

// The symbols of a text as the model of the letters and the word break reads them.
std::size_t symbols_with_breaks(const std::string& cp866_text) {
  return ngram::with_word_breaks(
             cp866_text, [](char c) { return cp866_letter(static_cast<unsigned char>(c)).index; }, kLetters)
      .size();
}

// --train --word-breaks writes a model of the letters and the break, in either reading of
// the texts (the Russian letters from the first pass, any other alphabet read again),
// with one break for each run of other characters; --word-model takes it.
TEST_F(WordBreaksRun, TrainingKeepsTheBreaksAndTheWordModelTakesTheModel) {
  const std::string russian = prose_slice(500000, 3000);
  write_file("train.txt", russian);
  std::string english(ngram::test::kEnglishProse);
  english += "\n" + english;
  write_file("english.txt", english);
  const std::u32string english_letters = ngram::language_letters(ngram::Language::en);
  const ngram::LetterMap english_map(english_letters);
  const std::size_t english_symbols =
      ngram::with_word_breaks(std::u32string(english.begin(), english.end()), english_map, 26).size();
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool breaks;
    int letters;
    std::size_t symbols;  // what the model was trained on
    const char* said;
  } cases[] = {
      {"Russian with breaks", {"--word-breaks", "train.txt"}, true, 32, symbols_with_breaks(russian),
       "letters of the alphabet АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ and the word break written to 'm.model'"},
      {"Russian, letters alone", {"train.txt"}, false, 32, 3000, "a model of 3000 letters written to 'm.model'"},
      {"English with breaks", {"--word-breaks", "--language", "en", "english.txt"}, true, 26, english_symbols,
       "letters of the alphabet ABCDEFGHIJKLMNOPQRSTUVWXYZ and the word break written to 'm.model'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"--train", "--model-out", "m.model"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = solve(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    ngram::Model m;
    ASSERT_EQ(ngram::load_model("m.model", m).status, ngram::ModelStatus::ok);
    EXPECT_EQ(m.word_breaks(), c.breaks);
    EXPECT_EQ(m.alphabet_size(), c.letters);
    EXPECT_EQ(m.training_letters(), c.symbols);
  }
  // The model of 3,000 letters is taken as a word model: the run goes on to its outputs
  // (how well so small a model breaks the text is not asked here).
  ASSERT_EQ(solve({"--train", "--word-breaks", "--model-out", "words.model", "train.txt"}).status, 0);
  const RunResult r = solve({"--word-model", "words.model", "--seed", "1", "--threads", "2", "cipher.txt", "-o", "back.txt"});
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
  EXPECT_EQ(capitals_of(read_file("back.txt")).size(), 300u);
}

// What the user sees when the search scored the breaks (SolveResult::word_breaks_used):
// the summary's line and "word_breaks" true; the letters alone with --word-breaks no.
TEST_F(WordBreaksRun, TheSummaryAndTheJsonSayWhenTheBreaksWereScored) {
  std::filesystem::copy_file(bundled("russian-words.model"), "data/russian-words.model");
  for (const bool scored : {true, false}) {
    SCOPED_TRACE(scored ? "auto" : "no");
    const RunResult r = run_json("cipher.txt", scored);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["word_breaks"], scored);
    const std::string line = "\nword breaks: scored with the word model " + data_dir + "/russian-words.model\n";
    EXPECT_EQ(r.err.find(line) != std::string::npos, scored) << r.err;
    EXPECT_GE(share_right(capitals_of(read_file("back.txt")), capitals_of(fold_yo(plain))), 0.95);
  }
}

// 100 letters with their breaks: too few for the letters alone, which end unconfirmed
// (status 1), while with the breaks scored the right answer is judged by its score with
// them and confirmed (status 0), the summary and the JSON giving that score and its bar.
TEST_F(WordBreaksRun, AShortTextIsJudgedByItsScoreWithTheBreaks) {
  std::filesystem::copy_file(bundled("russian-words.model"), "data/russian-words.model");
  std::filesystem::copy_file(dict_dir() + "/3.", "data/3.");  // the key is a word of it
  const std::string short_plain = prose_slice(200000, 100);
  write_file("short.txt", encipher_layout(short_plain, cp("КОТ"), alphabet));
  for (const bool scored : {true, false}) {
    SCOPED_TRACE(scored ? "auto" : "no");
    const RunResult r = run_json("short.txt", scored);
    ASSERT_EQ(r.status, scored ? 0 : 1) << r.err;
    if (scored) {
      EXPECT_GE(share_right(capitals_of(read_file("back.txt")), capitals_of(fold_yo(short_plain))), 0.95);
    }
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["confident"], scored);
    if (scored) {
      ASSERT_TRUE(j["word_score"].is_number() && j["word_threshold"].is_number()) << r.out;
      EXPECT_GE(j["word_score"].get<double>(), j["word_threshold"].get<double>());
      EXPECT_LT(j["score"].get<double>(), j["threshold"].get<double>());
      EXPECT_NE(r.err.find("\nwith breaks: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(" with breaks needed at this length)\n"), std::string::npos) << r.err;
    } else {
      EXPECT_TRUE(j["word_score"].is_null());
      EXPECT_EQ(r.err.find("with breaks"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace morvane::test::solver
