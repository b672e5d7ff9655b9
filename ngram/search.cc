// The search state's moves and the annealing and climbing that use them.
#include "ngram/search.h"

#include <algorithm>
#include <cmath>

#include "ngram/assignment.h"

namespace morvane::ngram {
namespace {

constexpr int kMask = kLetters - 1;

inline int mod32(int v) { return v & kMask; }

}  // namespace

SearchSpace::SearchSpace(const Model& m, const Letters& c, int len)
    : model(m), table(m.table(kOrder).data()), cipher(c), key_len(len),
      column_counts(len, std::array<int, kLetters>{}) {
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    where[cipher[i]].push_back(std::int32_t(i));
    ++column_counts[i % len][cipher[i]];
  }
}

Decipherment::Decipherment(const SearchSpace& space, const std::vector<int>& key, const Positions& pos)
    : space_(&space), key_(key), pos_(pos), plain_(space.cipher.size()) {
  const std::size_t len = key_.size();
  for (std::size_t i = 0; i < plain_.size(); ++i)
    plain_[i] = std::uint8_t(mod32(pos_[space.cipher[i]] - key_[i % len]));
  for (std::size_t e = kOrder - 1; e < plain_.size(); ++e)
    sum_ += space.table[(plain_[e - 3] << 15) | (plain_[e - 2] << 10) | (plain_[e - 1] << 5) | plain_[e]];
}

std::int64_t Decipherment::window_sum() const {
  // Every tetragram ending at e touches the positions e-3..e; each is summed once.
  const std::int32_t n = std::int32_t(plain_.size());
  const std::int16_t* t = space_->table;
  const std::uint8_t* p = plain_.data();
  std::int64_t s = 0;
  std::int32_t next = kOrder - 1;
  for (const std::int32_t i : touched_) {
    std::int32_t e = std::max(i, next);
    const std::int32_t last = std::min(i + kOrder - 1, n - 1);
    for (; e <= last; ++e) s += t[(p[e - 3] << 15) | (p[e - 2] << 10) | (p[e - 1] << 5) | p[e]];
    next = std::max(next, last + 1);
  }
  return s;
}

std::int64_t Decipherment::apply_touched() {
  const std::int64_t before = window_sum();
  old_.resize(touched_.size());
  const std::size_t len = key_.size();
  for (std::size_t t = 0; t < touched_.size(); ++t) {
    const std::int32_t i = touched_[t];
    old_[t] = plain_[i];
    plain_[i] = std::uint8_t(mod32(pos_[space_->cipher[i]] - key_[i % len]));
  }
  delta_ = window_sum() - before;
  sum_ += delta_;
  return delta_;
}

void Decipherment::reject() {
  if (move_ == Move::none) return;
  for (std::size_t t = 0; t < touched_.size(); ++t) plain_[touched_[t]] = old_[t];
  sum_ -= delta_;
  switch (move_) {
    case Move::swap: std::swap(pos_[a_], pos_[b_]); break;
    case Move::key: key_[a_] = k_; break;
    case Move::shift:
      for (std::size_t j = 0; j < key_.size(); ++j)
        if (mask_ >> j & 1) key_[j] = mod32(key_[j] - k_);
      break;
    case Move::none: break;
  }
  move_ = Move::none;
}

std::int64_t Decipherment::try_swap(int a, int b) {
  reject();
  const auto& wa = space_->where[a];
  const auto& wb = space_->where[b];
  touched_.resize(wa.size() + wb.size());
  std::merge(wa.begin(), wa.end(), wb.begin(), wb.end(), touched_.begin());
  std::swap(pos_[a], pos_[b]);
  move_ = Move::swap;
  a_ = a;
  b_ = b;
  return apply_touched();
}

std::int64_t Decipherment::try_key(int j, int k) {
  reject();
  touched_.clear();
  for (std::size_t i = j; i < plain_.size(); i += key_.size()) touched_.push_back(std::int32_t(i));
  move_ = Move::key;
  a_ = j;
  k_ = key_[j];
  key_[j] = mod32(k);
  return apply_touched();
}

std::int64_t Decipherment::try_shift(std::uint32_t mask, int d) {
  reject();
  touched_.clear();
  const std::size_t len = key_.size();
  for (std::size_t i = 0; i < plain_.size(); ++i)
    if (mask >> (i % len) & 1) touched_.push_back(std::int32_t(i));
  for (std::size_t j = 0; j < len; ++j)
    if (mask >> j & 1) key_[j] = mod32(key_[j] + d);
  move_ = Move::shift;
  mask_ = mask;
  k_ = d;
  return apply_touched();
}

void add_column_gain(const SearchSpace& space, Gain32& gain, int column, int key_letter) {
  const std::int16_t* t1 = space.model.table(1).data();
  const auto& counts = space.column_counts[column];
  for (int c = 0; c < kLetters; ++c) {
    const int n = counts[c];
    if (!n) continue;
    auto& row = gain[c];
    for (int q = 0; q < kLetters; ++q) row[q] += n * t1[mod32(q - key_letter)];
  }
}

Positions best_positions(const SearchSpace& space, const std::vector<int>& key, std::int64_t* value) {
  // gain[c][q]: log-likelihood of the letters cipher letter c deciphers to if it stood at q.
  Gain32 gain;
  for (auto& r : gain) r.fill(0);
  for (std::size_t j = 0; j < key.size() && j < space.column_counts.size(); ++j) add_column_gain(space, gain, int(j), key[j]);
  const auto a = best_assignment(gain, value);
  Positions pos{};
  for (int c = 0; c < kLetters; ++c) pos[c] = a[c];
  return pos;
}

Decipherment anneal(Decipherment state, const AnnealPlan& plan, Rng& rng) {
  Decipherment best = state;
  const int len = int(state.key().size());
  // With the alphabet free, column 0 stays at 0: it fixes the alphabet's rotation.
  const int first = plan.fixed_alphabet ? 0 : 1;
  const bool key_moves = !plan.fixed_key && first < len;
  if (!key_moves && plan.fixed_alphabet) return state;
  const double t0 = plan.start_temperature * kUnitsPerNat;
  const double ratio = std::pow(plan.end_temperature / plan.start_temperature, 1.0 / double(std::max(1L, plan.steps)));
  double temperature = t0;
  for (long step = 0; step < plan.steps; ++step, temperature *= ratio) {
    std::uint32_t kind = rng.below(100);
    if (!key_moves) kind = 0;
    if (plan.fixed_alphabet) kind = 70 + kind % 30;
    std::int64_t delta;
    if (kind < 70) {
      const int a = int(rng.below(kLetters));
      int b = int(rng.below(kLetters - 1));
      if (b >= a) ++b;
      delta = state.try_swap(a, b);
    } else if (kind < 92) {
      const int j = first + int(rng.below(std::uint32_t(len - first)));
      delta = state.try_key(j, int(rng.below(kLetters)));
    } else {
      const int from = first + int(rng.below(std::uint32_t(len - first)));
      const int count = 1 + int(rng.below(std::uint32_t(len - from)));
      const std::uint32_t mask = ((1u << count) - 1) << from;
      delta = state.try_shift(mask, 1 + int(rng.below(kLetters - 1)));
    }
    if (delta >= 0 || rng.unit() < std::exp(double(delta) / temperature)) {
      state.accept();
      if (state.sum() > best.sum()) best = state;
    } else {
      state.reject();
    }
  }
  return polish(best, plan);
}

Decipherment climb(Decipherment state, const AnnealPlan& plan) {
  const int len = plan.fixed_key ? 0 : int(state.key().size());
  const int first = plan.fixed_alphabet ? 0 : 1;
  const int letters = plan.fixed_alphabet ? 0 : kLetters;
  for (bool better = true; better;) {
    better = false;
    for (int a = 0; a < letters; ++a)
      for (int b = a + 1; b < letters; ++b) {
        if (state.try_swap(a, b) > 0) {
          state.accept();
          better = true;
        } else {
          state.reject();
        }
      }
    for (int j = first; j < len; ++j)
      for (int k = 0; k < kLetters; ++k) {
        if (k == state.key()[j]) continue;
        if (state.try_key(j, k) > 0) {
          state.accept();
          better = true;
        } else {
          state.reject();
        }
      }
  }
  return state;
}

Decipherment turned_to_zero(const Decipherment& state) {
  const int r = state.key().empty() ? 0 : state.key()[0];
  if (r == 0) return state;
  std::vector<int> key = state.key();
  Positions pos = state.pos();
  for (auto& k : key) k = mod32(k - r);
  for (auto& p : pos) p = mod32(p - r);
  return Decipherment(state.space(), key, pos);
}

Decipherment polish(Decipherment state, const AnnealPlan& plan) {
  const int len = int(state.key().size());
  const int letters = plan.fixed_alphabet ? 0 : kLetters;
  const int columns = plan.fixed_key ? 0 : len;
  auto keep = [&](std::int64_t delta) {
    if (delta > 0) {
      state.accept();
      return true;
    }
    state.reject();
    return false;
  };
  // The key moves first: a key letter off by a shift is mended in one move, which swaps
  // made first could bury.
  for (bool better = true; better;) {
    better = false;
    // Column 0 changes too: the key and the alphabet are turned back at the end.
    for (int j = 0; j < columns; ++j)
      for (int k = 0; k < kLetters; ++k)
        if (k != state.key()[j]) better |= keep(state.try_key(j, k));
    // Runs of two or more columns shifted together (one column is a key change).
    for (int from = 0; from < columns; ++from)
      for (int count = 2; from + count <= columns; ++count)
        for (int d = 1; d < kLetters; ++d)
          better |= keep(state.try_shift(((1u << count) - 1) << from, d));
    for (int a = 0; a < letters; ++a)
      for (int b = a + 1; b < letters; ++b) better |= keep(state.try_swap(a, b));
  }
  if (!plan.fixed_alphabet && !plan.fixed_key) return turned_to_zero(state);
  return state;
}

}  // namespace morvane::ngram
