// The model: scoring, training, the file format and its refusal of damaged files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "ngram/model.h"
#include "platform/cp866.h"
#include "english_prose.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::shipped_model;

using Bytes = std::string;

std::vector<std::uint8_t> shuffled(std::vector<std::uint8_t> letters, unsigned seed) {
  std::mt19937 gen(seed);
  std::shuffle(letters.begin(), letters.end(), gen);
  return letters;
}

// A scratch folder for model files, removed at the end.
class ModelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/ngram_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  Bytes read(const std::string& p) const {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void write(const std::string& p, const Bytes& b) const { std::ofstream(p, std::ios::binary) << b; }
  std::string dir;
};

TEST(ModelScore, RussianProseScoresFarAboveItsOwnLettersShuffled) {
  const Model& m = shipped_model();
  const auto prose = test::prose_letters();
  const double real = m.score(prose);
  for (unsigned seed : {1u, 2u, 3u}) {
    const double mixed = m.score(shuffled(prose, seed));
    // Same letters, so the single-letter part is equal: the gap is the letter order.
    EXPECT_GT(real, mixed + 1.0) << "seed " << seed;
  }
  // Prose the model never saw lands nearer its Russian figure than its random one.
  EXPECT_GT(real, (m.typical_russian() + m.typical_random()) / 2);
  EXPECT_LT(real, 0.0);
}

TEST(ModelScore, FiguresOfTheShippedModel) {
  const Model& m = shipped_model();
  EXPECT_GT(m.training_letters(), 1000000u);
  EXPECT_LT(m.typical_random(), m.typical_russian());
  // Uniform letters under any model score at most log(1/32) on average.
  EXPECT_LE(m.typical_random(), std::log(1.0 / 32) + 1e-9);
  EXPECT_EQ(m.score({}), 0.0);
}

TEST(ModelScore, ShortTextsUseTheLowerOrders) {
  const Model& m = shipped_model();
  // One letter: its single-letter log-probability; О is commoner than Ъ.
  EXPECT_NEAR(m.score({14}), m.unigram(14), 1e-12);
  EXPECT_GT(m.score({14}), m.score({26}));
  EXPECT_EQ(m.full_context_sum({1, 2, 3}), 0);
}

TEST(ModelTrain, ASmallTextGivesAUsableModel) {
  const auto prose = test::prose_letters();
  const Model m = train_model({prose});
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.training_letters(), prose.size());
  EXPECT_GT(m.score(prose), m.score(shuffled(prose, 7)) + 0.5);
  EXPECT_LT(m.typical_random(), m.typical_russian());
  // Every context's probabilities add up to one (the file check enforces it on load).
  for (int order = 1; order <= kOrder; ++order) {
    const auto& t = m.table(order);
    for (std::size_t h = 0; h < t.size(); h += 32 * 97) {  // a spread of contexts
      double sum = 0;
      for (int w = 0; w < 32; ++w) sum += std::exp(t[h + w] / double(kUnitsPerNat));
      EXPECT_NEAR(sum, 1.0, 0.01) << "order " << order << " context " << h / 32;
    }
  }
}

TEST(ModelTrain, NgramsDoNotCrossFromOneTextToTheNext) {
  // "АБ" + "ВГ" as two texts never shows the pair Б В; as one text it does.
  std::vector<std::uint8_t> a(300), b(300);
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = std::uint8_t(i % 2);
    b[i] = std::uint8_t(2 + i % 2);
  }
  std::vector<std::uint8_t> joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  const Model apart = train_model({a, b}), together = train_model({joined});
  const auto pair = [](const Model& m) { return m.table(2)[1 * 32 + 2]; };  // В after Б
  EXPECT_LT(pair(apart), pair(together));
}

TEST(ModelTrain, NoTextAtAllStillGivesAValidModel) {
  const Model m = train_model({});
  ASSERT_FALSE(m.empty());
  EXPECT_NEAR(m.score({0, 1, 2, 3, 4}), std::log(1.0 / 32), 1e-3);
}

TEST_F(ModelFiles, SaveAndLoadGiveTheSameModel) {
  const Model trained = train_model({test::prose_letters()});
  ASSERT_TRUE(save_model(trained, path("m")));
  Model loaded;
  const ModelLoad r = load_model(path("m"), loaded);
  ASSERT_EQ(r.status, ModelStatus::ok) << r.message;
  for (int order = 1; order <= kOrder; ++order) EXPECT_EQ(loaded.table(order), trained.table(order));
  EXPECT_EQ(loaded.typical_russian(), trained.typical_russian());
  EXPECT_EQ(loaded.typical_random(), trained.typical_random());
  EXPECT_EQ(loaded.training_letters(), trained.training_letters());
  // Saving again writes the very same bytes.
  ASSERT_TRUE(save_model(loaded, path("again")));
  EXPECT_EQ(read(path("again")), read(path("m")));
}

TEST_F(ModelFiles, SaveReportsAFolderItCannotWrite) {
  const Model trained = train_model({test::prose_letters()});
  errno = 0;
  EXPECT_FALSE(save_model(trained, path("no/such/folder/m")));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(save_model(Model{}, path("empty")));
}

TEST_F(ModelFiles, AFileThatCannotBeReadIsMissingWithItsError) {
  Model m = train_model({test::prose_letters()});
  const double before = m.typical_russian();
  ModelLoad r = load_model(path("absent"), m);
  EXPECT_EQ(r.status, ModelStatus::missing);
  EXPECT_EQ(r.error, ENOENT);
  r = load_model(dir, m);  // a folder
  EXPECT_EQ(r.status, ModelStatus::missing);
  EXPECT_EQ(r.error, EISDIR);
  EXPECT_EQ(m.typical_russian(), before);  // left as it was
}

// CRC-32 (IEEE), to forge files whose checksum is right but whose content is not.
std::uint32_t crc32(const Bytes& b, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= static_cast<unsigned char>(b[i]);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

void fix_checksum(Bytes& b) {
  const std::uint32_t c = crc32(b, b.size() - 4);
  for (int i = 0; i < 4; ++i) b[b.size() - 4 + std::size_t(i)] = char((c >> (8 * i)) & 0xFF);
}

void put_double(Bytes& b, std::size_t at, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) b[at + std::size_t(i)] = char((bits >> (8 * i)) & 0xFF);
}

constexpr std::size_t kHeader = 48;  // docs/model.md: where the alphabet begins (version 2)
constexpr std::size_t kTables = kHeader + 4 + 64;  // and the tables: 32 Cyrillic letters of 2 bytes

TEST_F(ModelFiles, DamagedFilesAreRefused) {
  ASSERT_TRUE(save_model(train_model({test::prose_letters()}), path("good")));
  const Bytes good = read(path("good"));
  ASSERT_GT(good.size(), kHeader + 100);
  struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    const char* message;  // a word the message must hold
  };
  const std::vector<Damage> damages = {
      {"empty file", [](Bytes& b) { b.clear(); }, "magic"},
      {"another file", [](Bytes& b) { b = "MZ\x90\0 not a model at all"; }, "magic"},
      {"magic changed", [](Bytes& b) { b[3] = 'X'; }, "magic"},
      {"header cut", [](Bytes& b) { b.resize(20); }, "truncated"},
      {"half the tables", [](Bytes& b) { b.resize(b.size() / 2); }, "truncated"},
      {"last byte missing", [](Bytes& b) { b.pop_back(); }, "truncated"},
      {"a byte too many", [](Bytes& b) { b.push_back('\0'); }, "longer"},
      {"newer version", [](Bytes& b) { b[8] = 4; }, "version"},
      {"the version of word breaks on tables without them", [](Bytes& b) { b[8] = 3; }, "truncated"},
      {"too many letters", [](Bytes& b) { b[16] = 41; }, "letters"},
      {"one letter", [](Bytes& b) { b[16] = 1; }, "letters"},
      {"alphabet longer than its bytes can be", [](Bytes& b) { b[kHeader] = char(200); }, "alphabet"},
      {"alphabet shorter than its letters", [](Bytes& b) { b[kHeader] = 10; }, "alphabet"},
      {"header counts another alphabet", [](Bytes& b) { b[16] = 31; }, "longer"},
      {"letter twice", [](Bytes& b) { b[kHeader + 4 + 3] = b[kHeader + 4 + 1]; fix_checksum(b); }, "twice"},
      {"alphabet not UTF-8", [](Bytes& b) { b[kHeader + 4] = char(0xFF); fix_checksum(b); }, "UTF-8"},
      {"a blank among the letters", [](Bytes& b) { b[kHeader + 4] = ' '; b[kHeader + 5] = ' '; fix_checksum(b); }, "blank"},
      {"other order", [](Bytes& b) { b[12] = 5; }, "order"},
      {"flipped bit in a table", [](Bytes& b) { b[kTables + 5000] ^= 0x10; }, "checksum"},
      {"flipped bit in the alphabet", [](Bytes& b) { b[kHeader + 9] ^= 0x01; }, "checksum"},
      {"flipped bit in the figures", [](Bytes& b) { b[30] ^= 0x01; }, "checksum"},
      {"positive log-probability", [](Bytes& b) { b[kTables] = 5; b[kTables + 1] = 0; fix_checksum(b); }, "range"},
      {"below the lowest value", [](Bytes& b) { b[kTables] = char(0x00); b[kTables + 1] = char(0x80); fix_checksum(b); }, "range"},
      {"context not adding up", [](Bytes& b) { b[kTables] = char(0xE8); b[kTables + 1] = char(0xFF); fix_checksum(b); }, "add up"},
      {"figure not a number", [](Bytes& b) { put_double(b, 24, std::nan("")); fix_checksum(b); }, "figures"},
      {"figure positive", [](Bytes& b) { put_double(b, 32, 1.5); fix_checksum(b); }, "figures"},
  };
  for (const auto& d : damages) {
    Bytes b = good;
    d.apply(b);
    write(path("bad"), b);
    Model m;
    const ModelLoad r = load_model(path("bad"), m);
    EXPECT_EQ(r.status, ModelStatus::damaged) << d.what;
    EXPECT_NE(r.message.find(d.message), std::string::npos) << d.what << ": " << r.message;
    EXPECT_TRUE(m.empty()) << d.what;
  }
}

// Text of one alphabet as its letter indices: every character that is a letter of it.
std::vector<std::uint8_t> letters_in(const LetterMap& map, std::string_view utf8) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const long c = utf8_next(utf8, i);
    if (const int l = c < 0 ? -1 : map(static_cast<char32_t>(c)); l >= 0) out.push_back(static_cast<std::uint8_t>(l));
  }
  return out;
}

TEST_F(ModelFiles, ModelsOfOtherAlphabetsSaveAndLoadAlike) {
  struct Case {
    Language language;
    std::string_view text;
    int letters;
  };
  for (const Case& c : {Case{Language::en, test::kEnglishProse, 26}, Case{Language::ru33, test::kProse, 33}}) {
    const std::u32string alphabet = language_letters(c.language);
    const auto text = letters_in(LetterMap(alphabet), c.text);
    const Model trained = train_model({text}, alphabet);
    ASSERT_EQ(trained.alphabet_size(), c.letters);
    for (int order = 1; order <= kOrder; ++order) EXPECT_EQ(trained.table(order).size(), trained.table_size(order));
    ASSERT_TRUE(save_model(trained, path("m")));
    Model loaded;
    const ModelLoad r = load_model(path("m"), loaded);
    ASSERT_EQ(r.status, ModelStatus::ok) << r.message;
    EXPECT_EQ(loaded.alphabet(), alphabet);
    EXPECT_EQ(loaded.letters(), trained.letters());
    EXPECT_FALSE(loaded.russian32());
    for (int order = 1; order <= kOrder; ++order) EXPECT_EQ(loaded.table(order), trained.table(order));
    EXPECT_EQ(loaded.score(text), trained.score(text));
    EXPECT_EQ(loaded.full_context_sum(text), trained.full_context_sum(text));
    EXPECT_EQ(loaded.typical_russian(), trained.typical_russian());
    // The text it learned from scores far above its own letters shuffled.
    EXPECT_GT(loaded.score(text), loaded.score(shuffled(text, 1)) + 1.0);
    ASSERT_TRUE(save_model(loaded, path("again")));
    EXPECT_EQ(read(path("again")), read(path("m")));
  }
}

// The code points of a UTF-8 text.
std::u32string characters_of(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();)
    if (const long c = utf8_next(utf8, i); c >= 0) out.push_back(static_cast<char32_t>(c));
  return out;
}

TEST(ModelWordBreaks, ARunOfOtherCharactersBetweenTwoLettersIsOneBreak) {
  const LetterMap map(language_letters(Language::ru));
  const auto symbols = with_word_breaks(characters_of(" «Ёж, кот!» — и\n\tвсё. "), map, 32);
  // Е=5 Ж=6 К=10 О=14 Т=18 И=8 В=2 С=17; no break before the first letter or after the last.
  EXPECT_EQ(symbols, (std::vector<std::uint8_t>{5, 6, 32, 10, 14, 18, 32, 8, 32, 2, 17, 5}));
}

TEST_F(ModelFiles, AModelOfWordBreaksSavesLoadsAndKnowsWhereWordsEnd) {
  const std::u32string alphabet = language_letters(Language::ru);
  const LetterMap map(alphabet);
  const auto text = with_word_breaks(characters_of(test::kProse), map, 32);
  const Model trained = train_model({text}, alphabet, true);
  ASSERT_TRUE(trained.word_breaks());
  EXPECT_EQ(trained.alphabet_size(), 32);
  EXPECT_EQ(trained.symbols(), 33);
  for (int order = 1; order <= kOrder; ++order) EXPECT_EQ(trained.table(order).size(), table_size(33, order));
  ASSERT_TRUE(save_model(trained, path("m")));
  const Bytes bytes = read(path("m"));
  ASSERT_GT(bytes.size(), 12u);
  EXPECT_EQ(bytes[8], 3);  // the version of a model with word breaks
  Model loaded;
  const ModelLoad r = load_model(path("m"), loaded);
  ASSERT_EQ(r.status, ModelStatus::ok) << r.message;
  EXPECT_TRUE(loaded.word_breaks());
  EXPECT_EQ(loaded.alphabet(), alphabet);
  for (int order = 1; order <= kOrder; ++order) EXPECT_EQ(loaded.table(order), trained.table(order));
  EXPECT_EQ(loaded.score(text), trained.score(text));
  ASSERT_TRUE(save_model(loaded, path("again")));
  EXPECT_EQ(read(path("again")), bytes);
  // The breaks where the words end score far above the same letters with every break one
  // letter on.
  std::vector<std::uint8_t> moved = text;
  for (std::size_t i = 1; i + 1 < moved.size(); ++i)
    if (text[i] == 32 && moved[i] == 32) std::swap(moved[i], moved[i + 1]), ++i;
  EXPECT_GT(loaded.score(text), loaded.score(moved) + 0.3);
}

TEST(ModelFormat, TheBundledModelOfTheFirstVersionLoadsAsRussianOf32Letters) {
  std::ifstream in(MORVANE_MODEL_FILE, std::ios::binary);
  char head[12] = {};
  in.read(head, sizeof head);
  EXPECT_EQ(head[8], 1) << "data/russian.model is kept in format version 1";
  const Model& m = shipped_model();
  EXPECT_TRUE(m.russian32());
  EXPECT_EQ(m.alphabet_size(), 32);
  EXPECT_EQ(m.letters(), "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  EXPECT_EQ(m.table(kOrder).size(), std::size_t(32 * 32 * 32 * 32));
}

TEST(ModelAlphabet, EachAlphabetMapsItsLettersInEitherCase) {
  struct Case {
    Language language;
    char32_t c;
    int index;
  };
  const Case cases[] = {
      {Language::ru, U'А', 0},  {Language::ru, U'я', 31}, {Language::ru, U'Ё', 5},   {Language::ru, U'ё', 5},
      {Language::ru, U'Ж', 6},  {Language::ru, U'A', -1}, {Language::ru, U'1', -1},  {Language::ru33, U'Е', 5},
      {Language::ru33, U'Ё', 6}, {Language::ru33, U'ё', 6}, {Language::ru33, U'ж', 7}, {Language::ru33, U'Я', 32},
      {Language::en, U'a', 0},  {Language::en, U'Z', 25}, {Language::en, U'z', 25},  {Language::en, U'А', -1},
      {Language::en, U'é', -1}, {Language::en, U' ', -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterMap(language_letters(c.language))(c.c), c.index)
        << "language " << int(c.language) << ", U+" << std::hex << std::uint32_t(c.c);
  }
  // The same through a model, and back to UTF-8.
  const Model ru33 = train_model({}, language_letters(Language::ru33));
  EXPECT_EQ(ru33.letter_index(U'ё'), 6);
  EXPECT_EQ(ru33.letter_utf8(6), "Ё");
  EXPECT_EQ(ru33.letter_utf8(32), "Я");
  EXPECT_EQ(ru33.letter_utf8(33), "");
  EXPECT_EQ(ru33.letter_utf8(-1), "");
  // Ё in a text: ru33 keeps it apart from Е, ru reads it as Е.
  const auto yo = letters_in(LetterMap(language_letters(Language::ru33)), "ёлка елка");
  const auto folded = letters_in(LetterMap(language_letters(Language::ru)), "ёлка елка");
  EXPECT_EQ(yo, (std::vector<std::uint8_t>{6, 12, 11, 0, 5, 12, 11, 0}));
  EXPECT_EQ(folded, (std::vector<std::uint8_t>{5, 11, 10, 0, 5, 11, 10, 0}));
}

TEST(ModelAlphabet, LettersGivenAreCheckedAndTakenInTheirOrder) {
  struct Case {
    std::string_view utf8;
    LettersFault fault;
    std::size_t letters;
  };
  const Case cases[] = {
      {"ETAOIN", LettersFault::none, 6},
      {"αβγδ", LettersFault::none, 4},
      {"ab", LettersFault::none, 2},
      {"a", LettersFault::count, 0},
      {"", LettersFault::count, 0},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЖЗИЙКЛМНО", LettersFault::count, 0},  // 41
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЖЗИЙКЛМН", LettersFault::none, 40},
      {"abcA", LettersFault::twice, 0},
      {"абвБ", LettersFault::twice, 0},
      {"ab c", LettersFault::blank, 0},
      {"ab\tc", LettersFault::blank, 0},
      {"ab1", LettersFault::not_letter, 0},
      {"ab-", LettersFault::not_letter, 0},
      {"ab×", LettersFault::not_letter, 0},
      {"ab—", LettersFault::not_letter, 0},
      {"éÉ", LettersFault::twice, 0},
      {"ab\xFF", LettersFault::not_utf8, 0},
  };
  for (const Case& c : cases) {
    const LettersParse p = parse_letters(c.utf8);
    EXPECT_EQ(p.fault, c.fault) << c.utf8;
    EXPECT_EQ(p.letters.size(), c.letters) << c.utf8;
    EXPECT_EQ(p.ok(), letters_fault_text(p).empty()) << c.utf8;
  }
  EXPECT_EQ(parse_letters("ETA").letters, U"ETA");
  EXPECT_EQ(parse_letters("abcA").character, U'A');
}

}  // namespace
}  // namespace morvane::ngram
