// Letters of any alphabet in the four encodings.
#include "solver/text_letters.h"

#include "ngram/model.h"
#include "platform/cp866.h"
#include "platform/messages_locale.h"

namespace morvane::solver {

namespace {

// Code points below this are looked up in a table (Latin, Greek, Cyrillic).
constexpr long kLowCodes = 0x500;

std::size_t slot(Encoding e) { return e == Encoding::cp1251 ? 1 : e == Encoding::koi8r ? 2 : 0; }

using ngram::capital_of_letter;

// The small letter of a capital, or the capital itself where it has none.
char32_t small_of(char32_t cap) {
  for (const char32_t s : {cap + 0x20, cap + 0x50, cap + 1})
    if (s != cap && capital_of_letter(s) == cap) return s;
  return cap;
}

}  // namespace

TextLetters::TextLetters(const std::u32string& capitals) : map_(capitals) {
  for (const char32_t c : capitals) capitals_.push_back(capital_of_letter(c));
  for (const char32_t c : capitals_) smalls_.push_back(small_of(c));
  std::u32string russian;
  for (char32_t c = U'А'; c <= U'Я'; ++c) russian.push_back(c);
  russian32_ = capitals_ == russian;
  cyrillic_ = !capitals_.empty();
  for (const char32_t c : capitals_) cyrillic_ = cyrillic_ && c >= 0x400 && c <= 0x4FF;
  low_.resize(static_cast<std::size_t>(kLowCodes));
  for (long c = 0; c < kLowCodes; ++c) low_[static_cast<std::size_t>(c)] = look_up(c);
  for (const Encoding e : {Encoding::cp866, Encoding::cp1251, Encoding::koi8r}) {
    const ByteTable& t = byte_table(e);
    auto& letters = bytes_[slot(e)];
    for (int b = 0; b < 256; ++b) letters[static_cast<std::size_t>(b)] = of(t.code[static_cast<std::size_t>(b)]);
    auto& out = letter_bytes_[slot(e)];
    for (int upper = 1; upper >= 0; --upper)
      for (int i = 0; i < size(); ++i) {
        const char32_t c = upper ? capitals_[static_cast<std::size_t>(i)] : smalls_[static_cast<std::size_t>(i)];
        out.push_back(c < 0x80 ? static_cast<int>(c) : t.byte_of(static_cast<long>(c)));
      }
  }
}

LetterCase TextLetters::look_up(long c) const {
  if (c < 0) return {};
  const int index = map_(static_cast<char32_t>(c));
  if (index < 0) return {};
  return {index, capital_of_letter(static_cast<char32_t>(c)) == static_cast<char32_t>(c)};
}

LetterCase TextLetters::of(long c) const {
  if (c >= 0 && c < kLowCodes) return low_[static_cast<std::size_t>(c)];
  return look_up(c);
}

const std::array<LetterCase, 256>& TextLetters::byte_letters(Encoding e) const { return bytes_[slot(e)]; }

void TextLetters::put(std::string& out, int index, bool upper, Encoding e) const {
  if (index < 0 || index >= size()) return;
  const std::size_t i = static_cast<std::size_t>(index);
  if (e == Encoding::utf8) {
    put_utf8(out, upper ? capitals_[i] : smalls_[i]);
    return;
  }
  const int b = letter_bytes_[slot(e)][i + (upper ? 0 : capitals_.size())];
  out.push_back(b < 0 ? '?' : static_cast<char>(b));
}

std::string TextLetters::utf8(int index) const {
  std::string s;
  put(s, index, true, Encoding::utf8);
  return s;
}

std::string TextLetters::text(const std::vector<int>& indices, Encoding e) const {
  std::string s;
  for (const int x : indices) put(s, x, true, e);
  return s;
}

std::optional<std::vector<int>> TextLetters::word(std::string_view text) const {
  if (text.empty()) return std::nullopt;
  if (is_utf8(text)) {
    std::vector<int> key;
    for (std::size_t i = 0; i < text.size();) {
      const LetterCase l = of(utf8_next(text, i));
      if (l.index < 0) {
        key.clear();
        break;
      }
      key.push_back(l.index);
    }
    if (!key.empty()) return key;
  }
  if (!cyrillic_) return std::nullopt;
  std::vector<int> key;
  for (const char ch : text) {
    const LetterCase l = byte_letters(Encoding::cp866)[static_cast<unsigned char>(ch)];
    if (l.index < 0) return std::nullopt;
    key.push_back(l.index);
  }
  return key;
}

std::string TextLetters::note() const {
  if (russian32_) return "А..Я, either case, Ё as Е";
  std::string letters;
  for (const char32_t c : capitals_) put_utf8(letters, c);
  return fill(tr("%1, either case"), {letters});
}

const TextLetters& russian_letters() {
  static const TextLetters letters(U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  return letters;
}

}  // namespace morvane::solver
