// The key-length stage.
#include "analysis/findkeylen.h"

#include <cmath>
#include <memory>
#include <vector>

#include "driver/answers.h"
#include "platform/console.h"
#include "platform/cp866.h"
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

void count_column(int period, int offset) {
  g.ic_counts.fill(0);
  rewind_source();
  int b;
  for (int k = 0; k < offset; ++k)
    if (next_symbol() == kEndMark) return;
  while ((b = next_symbol()) != kEndMark) {
    ++g.ic_counts[static_cast<std::size_t>(b - 0x80)];
    for (int k = 0; k < period - 1; ++k)
      if (next_symbol() == kEndMark) return;
  }
}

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

double column_ic(int period, int offset) {
  return ic_of(g.ic_counts, (g.letter_total - offset) / period);
}

ColumnCounts count_all_columns() {
  using Cells = std::array<std::uint32_t, kLetters>;
  std::vector<Cells> wide(kWideCycle, Cells{}), narrow(kNarrowCycle, Cells{});
  auto all = std::make_unique<ColumnCounts>();
  // Folds the cycle counts into the columns; run often enough that no cell overflows.
  auto fold = [&] {
    for (int period = 1; period <= kTrialLengths; ++period) {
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
  for_each_letter([&](unsigned char b) {
    ++wide[w][b - 0x80];
    ++narrow[n][b - 0x80];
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

void findkeylen() {
  say_text("\n*** Нахождение длины ключевого слова ***\n"_cp);
  say_text("\nПоказать подробно? ('Enter' - Да)"_cp);
  const bool listing = read_key() == kEnter;
  const ColumnCounts columns = count_all_columns();
  int best_len = 0;
  float best_share = 0.1f;
  for (int period = 1; period <= kTrialLengths; ++period) {
    if (listing) {
      clear_screen();
      say("\n       [√] - ИС попадает в интервал 0.045-0.065\n       распечатка ИС для длины слова %d\n"_cp, period);
    }
    float qualifying = 0;
    for (int offset = 0; offset < period; ++offset) {
      const Tally& counts = columns[period - 1][offset];
      const std::int64_t nominal = (g.letter_total - offset) / period;
      const auto ic = static_cast<float>(ic_of(counts, nominal));
      if (listing) say("\n%.3f \t\t\tj = %d", static_cast<double>(ic), offset);
      if (nominal >= 2 && ic_qualifies(ic)) {
        if (listing) say_text("\t[√]"_cp);
        qualifying += 1.0f;
      }
    }
    const long double share = static_cast<long double>(qualifying) / period;
    if (share > static_cast<long double>(best_share) && (best_len == 0 || period % best_len != 0)) {
      best_share = static_cast<float>(share);
      best_len = period;
    }
    if (listing) read_key();
  }
  say("\n\nБольше всего подходит длина = %d\nВведите ваш вариант:"_cp, best_len);
  g.key_len = static_cast<int>(ask_number(1, kMaxKeyLen,
      "\nДлина ключа - число от 1 до 16. Введите ваш вариант:"_cp));
}

}  // namespace morvane
