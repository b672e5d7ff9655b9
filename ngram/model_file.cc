// The model file: a fixed header, the alphabet's letters (from version 2 on), the tables
// of every order as little-endian 16-bit integers, and a CRC-32 of everything before it
// (docs/model.md). Version 1 files hold the 32-letter Russian alphabet; version 3 files the
// letters and the word break (tables over one symbol more).
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ngram/model.h"
#include "ngram/model_access.h"
#include "platform/atomic_file.h"
#include "platform/read_file.h"

namespace morvane::ngram {
namespace {

constexpr char kMagic[8] = {'M', 'O', 'R', 'V', 'N', 'G', 'R', 'M'};
constexpr std::uint32_t kVersion = 2;       // written: names its alphabet
constexpr std::uint32_t kRussianVersion = 1;  // read: the 32-letter Russian alphabet
constexpr std::uint32_t kWordBreakVersion = 3;  // written and read: the letters and the word break
constexpr std::size_t kHeaderSize = 8 + 4 * 4 + 8 * 3;
constexpr std::size_t kMaxLetterBytes = 4 * kMaxAlphabet;  // UTF-8 of the longest alphabet

// The size of a file of tables over `symbols` symbols whose alphabet takes `letter_bytes`
// bytes (versions 2 and 3; version 1 has neither the alphabet nor its length).
constexpr std::size_t file_size(int symbols, std::size_t letter_bytes, bool names_alphabet) {
  std::size_t n = kHeaderSize + 4 + (names_alphabet ? 4 + letter_bytes : 0);
  for (int k = 1; k <= kOrder; ++k) n += 2 * table_size(symbols, k);
  return n;
}

std::uint32_t crc32(const unsigned char* p, std::size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int b = 0; b < 8; ++b) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put(std::vector<unsigned char>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint64_t get(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

double get_double(const unsigned char* p) {
  const std::uint64_t bits = get(p, 8);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::uint64_t double_bits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof d);
  return bits;
}

ModelLoad damaged(std::string message) { return {ModelStatus::damaged, 0, std::move(message)}; }

// Reads the whole file, but no more than `limit` + 1 bytes: a longer one is damaged anyway.
// Only a regular file is read: a pipe or a device is refused without waiting on it.
ModelLoad read_all(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes) {
  const WholeRead r = read_whole_file(path, limit, bytes, true);
  switch (r.fault) {
    case ReadFault::none: return {ModelStatus::ok, 0, {}};
    case ReadFault::not_regular: return {ModelStatus::missing, 0, "not a regular file"};
    case ReadFault::open:
    case ReadFault::read: break;
  }
  return {ModelStatus::missing, r.error, std::strerror(r.error)};
}

}  // namespace

ModelLoad load_model(const std::string& path, Model& model) {
  std::vector<unsigned char> b;
  if (auto r = read_all(path, file_size(kMaxAlphabet + 1, kMaxLetterBytes, true), b); r.status != ModelStatus::ok) return r;
  if (b.size() < sizeof kMagic || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0)
    return damaged("not a model file (bad magic)");
  if (b.size() < kHeaderSize) return damaged("truncated header");
  const auto version = get(&b[8], 4), order = get(&b[12], 4), letters = get(&b[16], 4),
             units = get(&b[20], 4);
  if (version != kVersion && version != kRussianVersion && version != kWordBreakVersion)
    return damaged("unsupported format version " + std::to_string(version));
  const bool names_alphabet = version != kRussianVersion, word_breaks = version == kWordBreakVersion;
  const std::size_t most_letters = names_alphabet ? kMaxAlphabet : kLetters;
  if (order != kOrder || letters < (names_alphabet ? std::size_t(kMinAlphabet) : most_letters) ||
      letters > most_letters || units != kUnitsPerNat)
    return damaged("unsupported model: order " + std::to_string(order) + ", " +
                   std::to_string(letters) + " letters, " + std::to_string(units) + " units a nat");
  const int n = static_cast<int>(letters) + (word_breaks ? 1 : 0);  // the tables' symbols
  std::u32string alphabet = language_letters(Language::ru);
  std::size_t at = kHeaderSize;
  std::size_t letter_bytes = 0;
  if (names_alphabet) {
    if (b.size() < kHeaderSize + 4) return damaged("truncated header");
    letter_bytes = get(&b[kHeaderSize], 4);
    if (letter_bytes < letters || letter_bytes > 4 * letters)
      return damaged("the alphabet's letters take " + std::to_string(letter_bytes) + " bytes, which " +
                     std::to_string(letters) + " letters cannot");
    if (b.size() < kHeaderSize + 4 + letter_bytes) return damaged("truncated header");
    at = kHeaderSize + 4 + letter_bytes;
  }
  const std::size_t size = file_size(n, letter_bytes, names_alphabet);
  if (b.size() != size)
    return damaged(b.size() < size ? "truncated: " + std::to_string(b.size()) + " bytes of " + std::to_string(size)
                                   : "longer than a model file of its kind");
  if (crc32(b.data(), b.size() - 4) != get(&b[b.size() - 4], 4)) return damaged("checksum mismatch");
  if (names_alphabet) {
    const LettersParse p = parse_letters({reinterpret_cast<const char*>(&b[kHeaderSize + 4]), letter_bytes});
    if (!p.ok()) return damaged("bad alphabet: " + letters_fault_text(p));
    if (p.letters.size() != letters)
      return damaged("the alphabet holds " + std::to_string(p.letters.size()) + " letters, the header says " +
                     std::to_string(letters));
    alphabet = p.letters;
  }

  const double russian = get_double(&b[24]), random = get_double(&b[32]);
  if (!std::isfinite(russian) || !std::isfinite(random) || russian > 0 || random > 0 ||
      russian < kMinLogProb / double(kUnitsPerNat) || random < kMinLogProb / double(kUnitsPerNat))
    return damaged("typical figures out of range");

  Model m;
  ModelAccess::set_alphabet(m, alphabet);
  ModelAccess::set_word_breaks(m, word_breaks);
  for (int k = 1; k <= kOrder; ++k) {
    auto& t = ModelAccess::table(m, k);
    t.resize(table_size(n, k));
    for (auto& v : t) {
      v = static_cast<std::int16_t>(get(&b[at], 2));
      at += 2;
      if (v > 0 || v < kMinLogProb) return damaged("log-probability out of range in the order-" + std::to_string(k) + " table");
    }
    // Each context's probabilities add up to one, within the rounding of the fixed point.
    for (std::size_t h = 0; h < t.size(); h += std::size_t(n)) {
      double sum = 0;
      for (int w = 0; w < n; ++w) sum += std::exp(t[h + std::size_t(w)] / double(kUnitsPerNat));
      if (std::fabs(sum - 1) > 0.02) return damaged("probabilities of a context do not add up to one in the order-" + std::to_string(k) + " table");
    }
  }
  ModelAccess::typical_russian(m) = russian;
  ModelAccess::typical_random(m) = random;
  ModelAccess::training_letters(m) = get(&b[40], 8);
  model = std::move(m);
  return {ModelStatus::ok, 0, {}};
}

bool save_model(const Model& model, const std::string& path) {
  if (model.empty()) {
    errno = EINVAL;
    return false;
  }
  std::vector<unsigned char> b(kMagic, kMagic + sizeof kMagic);
  const std::string letters = model.letters();
  put(b, model.word_breaks() ? kWordBreakVersion : kVersion, 4);
  put(b, kOrder, 4);
  put(b, static_cast<std::uint64_t>(model.alphabet_size()), 4);
  put(b, kUnitsPerNat, 4);
  put(b, double_bits(model.typical_russian()), 8);
  put(b, double_bits(model.typical_random()), 8);
  put(b, model.training_letters(), 8);
  put(b, letters.size(), 4);
  b.insert(b.end(), letters.begin(), letters.end());
  for (int k = 1; k <= kOrder; ++k)
    for (auto v : model.table(k)) put(b, static_cast<std::uint16_t>(v), 2);
  put(b, crc32(b.data(), b.size()), 4);

  // Written whole or not at all: a failed save leaves the file that was there.
  AtomicFile file;
  if (!file.open(path)) return false;
  file.write({reinterpret_cast<const char*>(b.data()), b.size()});
  return file.commit();
}

}  // namespace morvane::ngram
