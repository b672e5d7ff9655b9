// The first pass: letters under the four encodings, and the encoding detected.
#include "solver/scan.h"

#include <cmath>

#include "base/frequencies.h"

namespace morvane::solver {

namespace {

// How much better, in mean log frequency a letter, a one-case text must fit Russian in
// small letters of one encoding than in capitals of the other to be read as small letters.
// Measured on 100-300 letters of prose and of ciphertexts: plain prose read right fits
// by 0.6 and more; a ciphertext's two readings rarely differ by 0.5.
constexpr double kSmallLetterMargin = 0.5;

constexpr Encoding kSingleByte[] = {Encoding::cp866, Encoding::cp1251, Encoding::koi8r};

}  // namespace

void Scanner::add(std::size_t at, int index) {
  LetterScan& s = scans_[at];
  ++s.letters;
  ++s.counts[static_cast<std::size_t>(index)];
  if (s.sample.size() < sample_size_) {
    s.sample.push_back(static_cast<std::uint8_t>(index));
    s.breaks.push_back(gaps_[at]);
  }
  gaps_[at] = false;
}

void Scanner::feed(const unsigned char* p, std::size_t n) {
  bytes_ += n;
  const std::array<LetterCase, 256>* const tables[] = {&letters_->byte_letters(Encoding::cp866),
                                                       &letters_->byte_letters(Encoding::cp1251),
                                                       &letters_->byte_letters(Encoding::koi8r)};
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t s = slot(kSingleByte[k]);
      ReadingFit& f = fits_[s];
      const LetterCase l = (*tables[k])[b];
      if (l.index < 0) {
        skip(s);
        if (b >= 0x80) ++f.foreign;
        f.after_small = false;
        continue;
      }
      add(s, l.index);
      if (l.upper) {
        ++f.capitals;
        if (f.after_small) ++f.case_breaks;
      }
      f.after_small = !l.upper;
    }
    splitter_.feed(b, [this](const unsigned char*, int, long c) {
      if (c >= 0x400 && c <= 0x4FF) cyrillic_ = true;
      if (c < 0) ++malformed_;
      const LetterCase u = c < 0 ? LetterCase{} : letters_->of(c);
      if (u.index >= 0) add(slot(Encoding::utf8), u.index);
      else skip(slot(Encoding::utf8));
    });
  }
}

void Scanner::finish() {
  splitter_.finish([this](const unsigned char*, int, long) {
    ++malformed_;
    skip(slot(Encoding::utf8));
  });
}

Encoding Scanner::detected() const {
  if (!letters_->cyrillic()) return Encoding::utf8;
  Encoding best = Encoding::cp866;
  for (const Encoding e : {Encoding::cp1251, Encoding::koi8r}) {
    const ReadingFit& f = fit(e);
    const ReadingFit& b = fit(best);
    if (f.penalty() < b.penalty()) {
      best = e;
    } else if (f.penalty() == b.penalty() && best != Encoding::cp866) {
      // Windows-1251 against KOI8-R on a text in one case.
      const bool e_small = f.capitals < b.capitals;
      const Encoding small = e_small ? e : best, capitals = e_small ? best : e;
      const bool small_fits =
          russian_fit(letters(small).counts, *letters_) >
          russian_fit(letters(capitals).counts, *letters_) + kSmallLetterMargin;
      best = small_fits ? small : capitals;
    }
  }
  return cyrillic_ && malformed_ < fit(best).penalty() ? Encoding::utf8 : best;
}

double russian_fit(const Counts& counts, const TextLetters& letters) {
  double sum = 0;
  std::uint64_t n = 0;
  for (int i = 0; i < letters.size(); ++i) {
    const int r = unicode_letter(static_cast<long>(letters.capitals()[static_cast<std::size_t>(i)])).index;
    if (r < 0) continue;
    const std::uint64_t c = counts[static_cast<std::size_t>(i)];
    sum += static_cast<double>(c) * std::log(static_cast<double>(freq_table[static_cast<std::size_t>(r)]));
    n += c;
  }
  return n == 0 ? 0 : sum / static_cast<double>(n);
}

}  // namespace morvane::solver
