// Scoring a text with a model's tables; the alphabets and the mapping of characters to
// their letters.
#include "ngram/model.h"

#include "ngram/model_access.h"
#include "platform/cp866.h"

namespace morvane::ngram {

namespace {

const std::u32string kRussian32 = U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const std::u32string kRussian33 = U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const std::u32string kEnglish = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

std::optional<Language> parse_language(std::string_view name) {
  if (name == "ru") return Language::ru;
  if (name == "ru33") return Language::ru33;
  if (name == "en") return Language::en;
  return std::nullopt;
}

std::u32string language_letters(Language l) {
  switch (l) {
    case Language::ru: return kRussian32;
    case Language::ru33: return kRussian33;
    case Language::en: return kEnglish;
  }
  return kRussian32;
}

char32_t capital_of_letter(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;  // Latin-1 à..þ
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Latin Extended-A: capital and small in pairs, the capital first, but for
    // Ĺ..ň and Ź..ž whose pairs start on an odd code point.
    const bool odd_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (odd_pairs ? c % 2 == 0 : c % 2 == 1) return c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek α..ω (ς stays)
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                // Cyrillic а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;                // ѐ..џ
  if (c >= 0x460 && c <= 0x4FF && c % 2 == 1 && !(c >= 0x482 && c <= 0x489) && !(c >= 0x4C1 && c <= 0x4CF))
    return c - 1;
  if (c >= 0x4C1 && c <= 0x4CE && c % 2 == 0) return c - 1;
  return c;
}

LettersParse parse_letters(std::string_view utf8) {
  LettersParse r;
  const auto fault = [&r](LettersFault f, char32_t c = 0) {
    r.letters.clear();
    r.fault = f;
    r.character = c;
    return r;
  };
  std::u32string seen;
  for (std::size_t i = 0; i < utf8.size();) {
    const long c = utf8_next(utf8, i);
    if (c < 0) return fault(LettersFault::not_utf8);
    const char32_t ch = static_cast<char32_t>(c);
    ++r.count;
    if (ch <= 0x20 || ch == 0x7F || (ch >= 0x80 && ch <= 0xA0) || (ch >= 0x2000 && ch <= 0x200F) ||
        ch == 0x2028 || ch == 0x2029 || ch == 0x3000 || ch == 0xFEFF)
      return fault(LettersFault::blank, ch);
    // ASCII digits and signs, the signs of Latin-1, combining marks and general
    // punctuation are no letters.
    const bool ascii_other = ch < 0x80 && !((ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z'));
    const bool latin1_sign = (ch >= 0xA1 && ch <= 0xBF) || ch == 0xD7 || ch == 0xF7;
    if (ascii_other || latin1_sign || (ch >= 0x300 && ch <= 0x36F) || (ch >= 0x2010 && ch <= 0x206F))
      return fault(LettersFault::not_letter, ch);
    const char32_t cap = capital_of_letter(ch);
    if (seen.find(cap) != std::u32string::npos) return fault(LettersFault::twice, ch);
    seen.push_back(cap);
    r.letters.push_back(ch);
  }
  if (r.count < std::size_t(kMinAlphabet) || r.count > std::size_t(kMaxAlphabet)) return fault(LettersFault::count);
  return r;
}

std::string letters_fault_text(const LettersParse& p) {
  std::string c;
  put_utf8(c, p.character);
  switch (p.fault) {
    case LettersFault::none: return {};
    case LettersFault::not_utf8: return "the letters are not valid UTF-8";
    case LettersFault::blank: return "the letters hold a blank or a control character";
    case LettersFault::not_letter: return "the letters hold '" + c + "', which is no letter";
    case LettersFault::twice: return "the letters hold '" + c + "' twice";
    case LettersFault::count:
      return "an alphabet has " + std::to_string(kMinAlphabet) + " to " + std::to_string(kMaxAlphabet) +
             " letters, not " + std::to_string(p.count);
  }
  return {};
}

LetterMap::LetterMap(const std::u32string& letters) {
  for (const char32_t c : letters) capitals_.push_back(capital_of_letter(c));
  const auto ye = capitals_.find(U'Е');
  if (ye != std::u32string::npos && capitals_.find(U'Ё') == std::u32string::npos) yo_as_ = static_cast<int>(ye);
}

int LetterMap::operator()(char32_t c) const {
  const char32_t cap = capital_of_letter(c);
  if (const auto at = capitals_.find(cap); at != std::u32string::npos) return static_cast<int>(at);
  return cap == U'Ё' ? yo_as_ : -1;
}

Model::Model() : alphabet_(kRussian32), map_(kRussian32) {}

std::string Model::letters() const {
  std::string s;
  for (const char32_t c : alphabet_) put_utf8(s, c);
  return s;
}

std::string Model::letter_utf8(int index) const {
  std::string s;
  if (index >= 0 && index < alphabet_size()) put_utf8(s, alphabet_[static_cast<std::size_t>(index)]);
  return s;
}

bool Model::russian32() const { return alphabet_ == kRussian32; }

double Model::score(const std::vector<std::uint8_t>& text) const {
  if (text.empty() || empty()) return 0;
  const std::size_t n = static_cast<std::size_t>(symbols()), full = table_size(kOrder);
  std::int64_t sum = 0;
  std::size_t index = 0;  // the last kOrder letters as one table index
  for (std::size_t i = 0; i < text.size(); ++i) {
    index = (index * n + text[i]) % full;
    const int order = i + 1 < std::size_t(kOrder) ? int(i + 1) : kOrder;
    sum += tables_[order - 1][index % table_size(order)];
  }
  return double(sum) / kUnitsPerNat / double(text.size());
}

std::int64_t Model::full_context_sum(const std::vector<std::uint8_t>& text) const {
  if (empty()) return 0;
  const auto& t = tables_[kOrder - 1];
  const std::size_t n = static_cast<std::size_t>(symbols()), full = table_size(kOrder);
  std::int64_t sum = 0;
  std::size_t index = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    index = (index * n + text[i]) % full;
    if (i + 1 >= std::size_t(kOrder)) sum += t[index];
  }
  return sum;
}

double mean_full_order(const Model& m) {
  const auto& t = m.table(kOrder);
  if (t.empty()) return 0;
  std::int64_t sum = 0;
  for (auto v : t) sum += v;
  return double(sum) / kUnitsPerNat / double(t.size());
}

}  // namespace morvane::ngram
