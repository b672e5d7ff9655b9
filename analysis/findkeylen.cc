// The key-length estimate.
#include "analysis/findkeylen.h"

#include <cmath>
#include <memory>

#include "text/source.h"

namespace morvane {

namespace {

__extension__ typedef __int128 Wide;  // products of counts of any text

constexpr double kIcTarget = 0.055;
constexpr double kIcTolerance = 0.01;

// Positions modulo 5040 serve every trial length that divides it (all but 11 and 13);
// positions modulo 143 serve those two.
constexpr int kWideCycle = 5040;
constexpr int kNarrowCycle = 143;

}  // namespace

double ic_of(const Tally& counts, std::int64_t nominal_length) {
  float s = 0;
  for (const std::int64_t n : counts) {
    const auto product = static_cast<Wide>(n) * (n - 1);
    s = static_cast<float>(static_cast<long double>(s) + static_cast<long double>(product));
  }
  const auto d = static_cast<Wide>(nominal_length) * (nominal_length - 1);
  if (d == 0) return 0;  // a column of fewer than two letters has no IC
  return static_cast<double>(static_cast<long double>(s) / static_cast<long double>(d));
}

ColumnCounts count_all_columns(TextReader& source) {
  using Cells = std::array<std::uint32_t, kLetters>;
  std::vector<Cells> wide(kWideCycle, Cells{}), narrow(kNarrowCycle, Cells{});
  auto all = std::make_unique<ColumnCounts>();
  // Folds the cycle counts into the columns; run often enough that no cell overflows.
  auto fold = [&] {
    for (int period = 1; period <= kMaxKeyLen; ++period) {
      auto& cycle = period == 11 || period == 13 ? narrow : wide;
      for (std::size_t pos = 0; pos < cycle.size(); ++pos)
        for (int x = 0; x < kLetters; ++x)
          (*all)[period - 1][pos % period][x] += cycle[pos][x];
    }
    for (auto& c : wide) c.fill(0);
    for (auto& c : narrow) c.fill(0);
  };
  std::size_t w = 0, n = 0;
  std::uint32_t since_fold = 0;
  for_each_letter(source, [&](unsigned char b) {
    ++wide[w][letter_index(b)];
    ++narrow[n][letter_index(b)];
    if (++w == kWideCycle) w = 0;
    if (++n == kNarrowCycle) n = 0;
    if (++since_fold == 0x7FFFFFFFu) {
      fold();
      since_fold = 0;
    }
  });
  fold();
  return *all;
}

bool ic_qualifies(float ic) {
  const auto diff = static_cast<double>(static_cast<long double>(ic) - static_cast<long double>(kIcTarget));
  return std::fabs(diff) < kIcTolerance;
}

KeyLengthEstimate estimate_key_length(const ColumnCounts& columns, std::int64_t letter_total) {
  KeyLengthEstimate e;
  float best_share = 0.1f;
  for (int period = 1; period <= kMaxKeyLen; ++period) {
    auto& ics = e.ic[period - 1];
    auto& qualifies = e.qualifies[period - 1];
    float qualifying = 0;
    for (int offset = 0; offset < period; ++offset) {
      const std::int64_t nominal = (letter_total - offset) / period;
      const auto ic = static_cast<float>(ic_of(columns[period - 1][offset], nominal));
      const bool counts = nominal >= 2 && ic_qualifies(ic);
      ics.push_back(ic);
      qualifies.push_back(counts);
      if (counts) qualifying += 1.0f;
    }
    // Ties keep the shorter length; a multiple of the best so far never replaces it.
    const long double share = static_cast<long double>(qualifying) / period;
    if (share > static_cast<long double>(best_share) && (e.proposal == 0 || period % e.proposal != 0)) {
      best_share = static_cast<float>(share);
      e.proposal = period;
    }
  }
  return e;
}

}  // namespace morvane
