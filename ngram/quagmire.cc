// The Quagmire I, III and IV search: a state of the two alphabets and the key with its
// decipherment, moves scored by the tetragrams they touch, annealing restarts run on a
// few threads (each writes its own slot, so the result does not depend on their number).
#include "ngram/quagmire.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "ngram/parallel.h"
#include "ngram/rng.h"
#include "ngram/search.h"
#include "ngram/verdict.h"

namespace morvane::ngram {
namespace {

// An alphabet or its inverse, positions 0..n-1 used, the rest 0.
using Row = PerLetter<std::uint8_t>;

// Restarts at one key length, annealing steps of one restart and the key lengths tried, at
// effort 1.
constexpr int kRestarts = 8;
constexpr long kSteps = 60000;
constexpr int kLengthsTried = 3;
// Restarts of Quagmire I at most that start from the key words lining the columns up best.
constexpr int kWordStarts = 2;
// Kicks of the search of Kc and the key by the columns' counts, and of Kp as a substitution.
constexpr int kColumnKicks = 300;
constexpr int kSubstitutionKicks = 150;
// The weight of the letter pairs in the search of Kc by the columns' counts, used where the
// key is given. Measured on fortunes-ru with random alphabets and the key given (8 texts
// a cell, 500 letters): Quagmire III 3/8 solved without the pairs, 5/8 at weight 1, 6/8 at
// 2 and 4; Quagmire IV 0/8, 3/8, 3/8, 4/8. With the key searched too they solved no more
// (0-1/8) and took 1.8 times as long, so there they are left out.
constexpr long kPairWeight = 2;
// Two decipherments within this share of their letters are one answer.
constexpr double kNearShare = 0.03;

// What the searches at one key length share, read only.
struct Space {
  const std::int16_t* table;
  int n;  // letters of the alphabet
  Letters cipher;
  int key_len;
  PerLetter<std::vector<std::int32_t>> where;  // positions of each cipher letter
};

// Which parts of the state move.
struct Freedom {
  bool kp = false;    // the plaintext alphabet alone
  bool kc = false;    // the ciphertext alphabet alone
  bool tied = false;  // the one alphabet of both sides (Quagmire III)
  bool key = true;
};

// The key, the alphabets and the decipherment they give: x = pos_Kc(C) - k is the
// position in Kp of the plain letter, plain = Kp[x].
class State {
 public:
  State(const Space& space, const Row& pc, const Row& kp, const std::vector<int>& key)
      : space_(&space), pc_(pc), kp_(kp), key_(key), x_(space.cipher.size()), plain_(space.cipher.size()) {
    for (std::size_t i = 0; i < x_.size(); ++i) set(std::int32_t(i));
    for (std::size_t e = kOrder - 1; e < plain_.size(); ++e) sum_ += tetragram<0>(std::int32_t(e));
  }

  std::int64_t sum() const { return sum_; }
  int letters() const { return space_->n; }
  const Row& pc() const { return pc_; }
  const Row& kp() const { return kp_; }
  const std::vector<int>& key() const { return key_; }
  const Letters& plain() const { return plain_; }

  // Swaps the plain letters at positions u and v of Kp; returns the score change.
  std::int64_t try_kp(int u, int v) {
    reject();
    touched_.clear();
    for (std::size_t i = 0; i < x_.size(); ++i)
      if (x_[i] == u || x_[i] == v) touched_.push_back(std::int32_t(i));
    save();
    std::swap(kp_[std::size_t(u)], kp_[std::size_t(v)]);
    return apply();
  }
  // Swaps the positions of cipher letters a and b in Kc.
  std::int64_t try_kc(int a, int b) {
    reject();
    const auto& wa = space_->where[std::size_t(a)];
    const auto& wb = space_->where[std::size_t(b)];
    touched_.resize(wa.size() + wb.size());
    std::merge(wa.begin(), wa.end(), wb.begin(), wb.end(), touched_.begin());
    save();
    std::swap(pc_[std::size_t(a)], pc_[std::size_t(b)]);
    return apply();
  }
  // Swaps letters a and b in the one alphabet of both sides.
  std::int64_t try_tied(int a, int b) {
    reject();
    const int pa = pc_[std::size_t(a)], pb = pc_[std::size_t(b)];
    touched_.clear();
    for (std::size_t i = 0; i < x_.size(); ++i) {
      const int c = space_->cipher[i], x = x_[i];
      if (c == a || c == b || x == pa || x == pb) touched_.push_back(std::int32_t(i));
    }
    save();
    std::swap(pc_[std::size_t(a)], pc_[std::size_t(b)]);
    kp_[std::size_t(pa)] = std::uint8_t(b);
    kp_[std::size_t(pb)] = std::uint8_t(a);
    return apply();
  }
  // Sets column j's key letter to k.
  std::int64_t try_key(int j, int k) {
    reject();
    touched_.clear();
    for (std::size_t i = std::size_t(j); i < x_.size(); i += key_.size()) touched_.push_back(std::int32_t(i));
    save();
    key_[std::size_t(j)] = wrap(k, space_->n);
    return apply();
  }
  void accept() { pending_ = false; }
  void reject() {
    if (!pending_) return;
    for (std::size_t t = 0; t < touched_.size(); ++t) {
      x_[std::size_t(touched_[t])] = old_x_[t];
      plain_[std::size_t(touched_[t])] = old_plain_[t];
    }
    pc_ = old_pc_;
    kp_ = old_kp_;
    key_ = old_key_;
    sum_ -= delta_;
    pending_ = false;
  }

 private:
  void set(std::int32_t i) {
    const std::size_t s = std::size_t(i);
    x_[s] = std::uint8_t(wrap(pc_[space_->cipher[s]] - key_[s % key_.size()], space_->n));
    plain_[s] = kp_[x_[s]];
  }
  template <int N>
  std::int64_t tetragram(std::int32_t e) const {
    return space_->table[window_index<N>(plain_.data(), e, space_->n)];
  }
  // The tetragrams that touch the touched positions, each once.
  std::int64_t window_sum() const {
    return space_->n == kLetters ? window_sum_of<kLetters>() : window_sum_of<0>();
  }
  template <int N>
  std::int64_t window_sum_of() const {
    const std::int32_t n = std::int32_t(plain_.size());
    std::int64_t s = 0;
    std::int32_t next = kOrder - 1;
    for (const std::int32_t i : touched_) {
      const std::int32_t last = std::min(i + kOrder - 1, n - 1);
      for (std::int32_t e = std::max(i, next); e <= last; ++e) s += tetragram<N>(e);
      next = std::max(next, last + 1);
    }
    return s;
  }
  void save() {
    old_pc_ = pc_;
    old_kp_ = kp_;
    old_key_ = key_;
  }
  std::int64_t apply() {
    const std::int64_t before = window_sum();
    old_x_.resize(touched_.size());
    old_plain_.resize(touched_.size());
    for (std::size_t t = 0; t < touched_.size(); ++t) {
      old_x_[t] = x_[std::size_t(touched_[t])];
      old_plain_[t] = plain_[std::size_t(touched_[t])];
      set(touched_[t]);
    }
    delta_ = window_sum() - before;
    sum_ += delta_;
    pending_ = true;
    return delta_;
  }

  const Space* space_;
  Row pc_, kp_;
  std::vector<int> key_;
  Letters x_, plain_;
  std::int64_t sum_ = 0;
  bool pending_ = false;
  std::vector<std::int32_t> touched_;
  std::vector<std::uint8_t> old_x_, old_plain_;
  Row old_pc_{}, old_kp_{};
  std::vector<int> old_key_;
  std::int64_t delta_ = 0;
};

Row identity_row(int n) {
  Row r{};
  std::iota(r.begin(), r.begin() + n, std::uint8_t(0));
  return r;
}

Row inverse(const Row& r, int n) {
  Row out{};
  for (int q = 0; q < n; ++q) out[r[std::size_t(q)]] = std::uint8_t(q);
  return out;
}

Row shuffled(Rng& rng, int n) {
  Row r = identity_row(n);
  for (int i = n - 1; i > 0; --i) std::swap(r[std::size_t(i)], r[rng.below(std::uint32_t(i + 1))]);
  return r;
}

// Two distinct letters of n drawn alike.
std::pair<int, int> two_letters(Rng& rng, int n) {
  const int a = int(rng.below(std::uint32_t(n)));
  int b = int(rng.below(std::uint32_t(n - 1)));
  if (b >= a) ++b;
  return {a, b};
}

// One random move that the freedom allows; false when nothing may move.
bool random_move(State& s, const Freedom& f, Rng& rng, std::int64_t& delta) {
  const int n = s.letters();
  const int kinds = int(f.kp) + int(f.kc) + int(f.tied);
  const bool key = f.key && (kinds == 0 || rng.below(5) == 0);
  if (key) {
    const int j = int(rng.below(std::uint32_t(s.key().size())));
    const int k = wrap(s.key()[std::size_t(j)] + 1 + int(rng.below(std::uint32_t(n - 1))), n);
    delta = s.try_key(j, k);
    return true;
  }
  if (kinds == 0) return false;
  const auto [a, b] = two_letters(rng, n);
  int pick = int(rng.below(std::uint32_t(kinds)));
  if (f.kp && pick-- == 0) delta = s.try_kp(a, b);
  else if (f.kc && pick-- == 0) delta = s.try_kc(a, b);
  else delta = s.try_tied(a, b);
  return true;
}

// Takes every improving single move until none is left.
void climb(State& s, const Freedom& f) {
  auto take = [&](std::int64_t d) {
    if (d > 0) {
      s.accept();
      return true;
    }
    s.reject();
    return false;
  };
  const int n = s.letters();
  for (bool better = true; better;) {
    better = false;
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b) {
        if (f.kp) better |= take(s.try_kp(a, b));
        if (f.kc) better |= take(s.try_kc(a, b));
        if (f.tied) better |= take(s.try_tied(a, b));
      }
    if (f.key)
      for (int j = 0; j < int(s.key().size()); ++j)
        for (int k = 0; k < n; ++k)
          if (k != s.key()[std::size_t(j)]) better |= take(s.try_key(j, k));
  }
}

// Anneals from a state under a falling temperature (nats), then climbs; the best state met.
State anneal(State s, const Freedom& f, long steps, Rng& rng, const std::atomic<bool>* stop) {
  State best = s;
  const double t0 = 1.2, t1 = 0.05;
  const double fall = std::pow(t1 / t0, 1.0 / double(std::max(1L, steps)));
  double t = t0 * kUnitsPerNat;
  for (long i = 0; i < steps; ++i, t *= fall) {
    if ((i & 4095) == 0 && stop && stop->load()) break;
    std::int64_t d = 0;
    if (!random_move(s, f, rng, d)) break;
    if (d >= 0 || rng.unit() < std::exp(double(d) / t)) {
      s.accept();
      if (s.sum() > best.sum()) best = s;
    } else {
      s.reject();
    }
  }
  climb(best, f);
  return best;
}

// Column j's key letter relative to the others for Quagmire I: the shifts that make the
// columns' letter counts agree best (their cross products), found column by column from
// column `first` on and then each re-fitted against the rest until none changes.
std::vector<int> aligned_key(const Letters& cipher, int len, int first, int n) {
  std::vector<PerLetter<int>> counts(std::size_t(len), PerLetter<int>{});
  for (std::size_t i = 0; i < cipher.size(); ++i) ++counts[i % std::size_t(len)][cipher[i]];
  std::vector<int> key(std::size_t(len), 0);
  PerLetter<long> total{};  // counts of x = C - k over the aligned columns
  auto add = [&](int j, int sign) {
    for (int x = 0; x < n; ++x)
      total[std::size_t(x)] += sign * counts[std::size_t(j)][std::size_t(wrap(x + key[std::size_t(j)], n))];
  };
  auto fit = [&](int j) {
    long best = -1;
    int best_k = 0;
    for (int k = 0; k < n; ++k) {
      long dot = 0;
      for (int x = 0; x < n; ++x) dot += total[std::size_t(x)] * counts[std::size_t(j)][std::size_t(wrap(x + k, n))];
      if (dot > best) best = dot, best_k = k;
    }
    return best_k;
  };
  add(first, 1);
  for (int step = 1; step < len; ++step) {
    const int j = (first + step) % len;
    key[std::size_t(j)] = fit(j);
    add(j, 1);
  }
  for (int pass = 0; pass < 8; ++pass) {
    bool changed = false;
    for (int j = 0; j < len; ++j) {
      add(j, -1);
      const int k = fit(j);
      changed |= k != key[std::size_t(j)];
      key[std::size_t(j)] = k;
      add(j, 1);
    }
    if (!changed) break;
  }
  return key;
}

// The plaintext alphabet that pairs the positions by how often they occur with the
// letters by how likely they are.
Row by_frequency(const Model& model, const State& s, const Space& space) {
  const int n = space.n;
  PerLetter<int> count{};
  for (std::size_t i = 0; i < space.cipher.size(); ++i)
    ++count[std::size_t(wrap(s.pc()[space.cipher[i]] - s.key()[i % s.key().size()], n))];
  std::vector<int> xs(static_cast<std::size_t>(n)), ls(static_cast<std::size_t>(n));
  std::iota(xs.begin(), xs.end(), 0);
  std::iota(ls.begin(), ls.end(), 0);
  std::stable_sort(xs.begin(), xs.end(), [&](int a, int b) { return count[std::size_t(a)] > count[std::size_t(b)]; });
  std::stable_sort(ls.begin(), ls.end(), [&](int a, int b) { return model.unigram(a) > model.unigram(b); });
  Row kp{};
  for (int r = 0; r < n; ++r) kp[std::size_t(xs[std::size_t(r)])] = std::uint8_t(ls[std::size_t(r)]);
  return kp;
}

// The key words (letter indices, `len` each) whose Vigenère columns line up best for
// Quagmire I: by the sum of the squared counts of x = C - k, which any rotation of the word
// shares. The best `keep`, best first (the earlier word on a tie).
std::vector<std::vector<int>> best_words(const Letters& cipher, int len, const std::vector<std::vector<int>>& words,
                                         std::size_t keep, int letters) {
  std::vector<PerLetter<int>> counts(std::size_t(len), PerLetter<int>{});
  for (std::size_t i = 0; i < cipher.size(); ++i) ++counts[i % std::size_t(len)][cipher[i]];
  std::vector<std::pair<long, std::size_t>> ranked;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const auto& word = words[w];
    if (int(word.size()) != len ||
        !std::all_of(word.begin(), word.end(), [letters](int k) { return k >= 0 && k < letters; }))
      continue;
    long value = 0;
    for (int x = 0; x < letters; ++x) {
      long n = 0;
      for (int j = 0; j < len; ++j) n += counts[std::size_t(j)][std::size_t(wrap(x + word[std::size_t(j)], letters))];
      value += n * n;
    }
    ranked.emplace_back(-value, w);
  }
  const std::size_t n = std::min(keep, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + long(n), ranked.end());
  std::vector<std::vector<int>> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(words[ranked[i].second]);
  return out;
}

// Kp as a simple substitution of the stream x that Kc and the key give, climbed and kicked
// over swaps of Kp.
State substitution_start(const Model& model, const Space& space, const Row& pc, const std::vector<int>& key,
                         Rng& rng, int kicks) {
  State s(space, pc, identity_row(space.n), key);
  s = State(space, pc, by_frequency(model, s, space), key);
  const Freedom swaps{true, false, false, false};
  climb(s, swaps);
  State best = s;
  for (int kick = 0; kick < kicks; ++kick) {
    State t = best;
    const int n = 1 + int(rng.below(3));
    for (int i = 0; i < n; ++i) {
      const auto [a, b] = two_letters(rng, space.n);
      t.try_kp(a, b);
      t.accept();
    }
    climb(t, swaps);
    if (t.sum() >= best.sum()) best = std::move(t);
  }
  return best;
}

// The ciphertext alphabet and the key, up to the forms that decipher alike, by the
// stream they give alone: x = pos_Kc(C) - k is a simple substitution of the plain text
// when both are right, so its letters repeat as Russian's do. Climbs on the sum of the
// squared counts of x's letters over swaps in Kc and changes of one key letter (column
// 0's stays), kicked out of each optimum by a few random moves; the best met.
//
// With `pair_weight` above 0 the squared counts of x's letter pairs count too, so weighed.
// The letters alone are over-fitted: on 500 letters of Quagmire III the climbs end some 4%
// above the true alphabet's value, on a wrong one. The pairs tie each column to the next.

class StreamFit {
 public:
  StreamFit(const Space& space, const Row& kc, const std::vector<int>& key, bool kc_free, bool key_free,
            long pair_weight)
      : space_(&space), kc_(kc), pc_(inverse(kc, space.n)), key_(key), kc_free_(kc_free), key_free_(key_free),
        pair_weight_(pair_weight), x_(space.cipher.size()) {
    for (std::size_t i = 0; i < x_.size(); ++i) x_[i] = letter_at(i);
    for (std::size_t i = 0; i < x_.size(); ++i) bump_one(x_[i], 1);
    if (pair_weight_) {
      twos_n_.assign(std::size_t(kMaxAlphabet * kMaxAlphabet), 0);
      for (std::size_t i = 0; i + 1 < x_.size(); ++i) bump_two(std::int32_t(i), 1);
    }
  }
  const Row& kc() const { return kc_; }
  const std::vector<int>& key() const { return key_; }
  long value() const { return ones_ + pair_weight_ * twos_; }

  void search(int kicks, Rng& rng) {
    climb();
    Row best_kc = kc_;
    std::vector<int> best_key = key_;
    long best = value();
    const int len = int(key_.size());
    for (int kick = 0; kick < kicks; ++kick) {
      const int n = 1 + int(rng.below(3));
      for (int i = 0; i < n; ++i) {
        if (kc_free_ && (!key_free_ || len == 1 || rng.below(3) != 0)) {
          const auto [u, v] = two_letters(rng, space_->n);
          swap(u, v);
        } else if (key_free_ && len > 1) {
          set_key(1 + int(rng.below(std::uint32_t(len - 1))), int(rng.below(std::uint32_t(space_->n))));
        }
      }
      climb();
      if (value() >= best) {
        best = value();
        best_kc = kc_;
        best_key = key_;
      } else {
        restore(best_kc, best_key);
      }
    }
    restore(best_kc, best_key);
  }

 private:
  std::uint8_t letter_at(std::size_t i) const {
    return std::uint8_t(wrap(pc_[space_->cipher[i]] - key_[i % key_.size()], space_->n));
  }
  void bump_one(int x, int d) {
    int& n = ones_n_[std::size_t(x)];
    ones_ += d > 0 ? 2L * n + 1 : -2L * n + 1;
    n += d;
  }
  void bump_two(std::int32_t i, int d) {
    int& n = twos_n_[std::size_t(x_[std::size_t(i)] * kMaxAlphabet + x_[std::size_t(i) + 1])];
    twos_ += d > 0 ? 2L * n + 1 : -2L * n + 1;
    n += d;
  }
  // Counts in (d = 1) or out (d = -1) each pair that holds a touched position, once
  // (touched_ is in order).
  void bump_touched_pairs(int d) {
    const std::int32_t last_start = std::int32_t(x_.size()) - 2;
    std::int32_t done = -1;
    for (const std::int32_t i : touched_) {
      for (std::int32_t b = std::max(i - 1, done + 1); b <= std::min(i, last_start); ++b) bump_two(b, d);
      done = std::max(done, std::min(i, last_start));
    }
  }
  // Recomputes x at the touched positions with the counts.
  void update() {
    if (pair_weight_) bump_touched_pairs(-1);
    for (const std::int32_t i : touched_) {
      bump_one(x_[std::size_t(i)], -1);
      x_[std::size_t(i)] = letter_at(std::size_t(i));
      bump_one(x_[std::size_t(i)], 1);
    }
    if (pair_weight_) bump_touched_pairs(1);
  }
  // Swaps the letters at positions u and v of Kc.
  void swap(int u, int v) {
    const int cu = kc_[std::size_t(u)], cv = kc_[std::size_t(v)];
    const auto& wa = space_->where[std::size_t(cu)];
    const auto& wb = space_->where[std::size_t(cv)];
    touched_.resize(wa.size() + wb.size());
    std::merge(wa.begin(), wa.end(), wb.begin(), wb.end(), touched_.begin());
    std::swap(kc_[std::size_t(u)], kc_[std::size_t(v)]);
    std::swap(pc_[std::size_t(cu)], pc_[std::size_t(cv)]);
    update();
  }
  void set_key(int j, int k) {
    touched_.clear();
    for (std::size_t i = std::size_t(j); i < x_.size(); i += key_.size()) touched_.push_back(std::int32_t(i));
    key_[std::size_t(j)] = k;
    update();
  }
  void restore(const Row& kc, const std::vector<int>& key) {
    for (int j = 1; j < int(key_.size()); ++j)
      if (key_[std::size_t(j)] != key[std::size_t(j)]) set_key(j, key[std::size_t(j)]);
    for (int u = 0; u < space_->n; ++u)
      if (kc_[std::size_t(u)] != kc[std::size_t(u)]) swap(u, pc_[kc[std::size_t(u)]]);
  }
  void climb() {
    for (bool better = true; better;) {
      better = false;
      if (kc_free_)
        for (int u = 0; u < space_->n; ++u)
          for (int v = u + 1; v < space_->n; ++v) {
            const long before = value();
            swap(u, v);
            if (value() > before) better = true;
            else swap(u, v);
          }
      if (key_free_)
        for (int j = 1; j < int(key_.size()); ++j)
          for (int k = 0; k < space_->n; ++k) {
            const int old = key_[std::size_t(j)];
            if (k == old) continue;
            const long before = value();
            set_key(j, k);
            if (value() > before) better = true;
            else set_key(j, old);
          }
    }
  }

  const Space* space_;
  Row kc_, pc_;
  std::vector<int> key_;
  bool kc_free_, key_free_;
  long pair_weight_;
  Letters x_;
  PerLetter<int> ones_n_{};
  long ones_ = 0;
  std::vector<int> twos_n_;
  long twos_ = 0;
  std::vector<std::int32_t> touched_;
};

// What one restart ended on.
struct Outcome {
  Row pc{}, kp{};
  std::vector<int> key;
  Letters plain;
  std::int64_t sum = 0;
  bool ran = false;
  bool from_words = false;  // it started from a key word and ended on it
};

double share_alike(const Letters& a, const Letters& b) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
  return a.empty() ? 1 : double(same) / double(a.size());
}

// The result of all restarts at one key length.
struct LengthRun {
  int key_len = 0;
  std::vector<Outcome> outcomes;  // by restart number
  std::size_t best = 0;
  double penalised = 0;           // full-context sum less ln n for each key letter beyond one, nats
};

Candidate candidate_of(const Model& model, CipherKind kind, const Outcome& o) {
  const int n = model.alphabet_size();
  Candidate c;
  c.cipher = kind;
  c.letters = n;
  c.plain_alphabet = Alphabet{};
  c.key_len = int(o.key.size());
  c.key = o.key;
  c.from_words = o.from_words;
  const Row kc = inverse(o.pc, n);
  for (int q = 0; q < n; ++q) {
    c.alphabet[std::size_t(q)] = kc[std::size_t(q)];
    c.plain_alphabet[std::size_t(q)] = o.kp[std::size_t(q)];
  }
  c.score = model.score(o.plain);
  return c;
}

}  // namespace

SolveResult solve_quagmire(const Model& model, const Letters& cipher, CipherKind kind, const SolveOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  SolveResult result;
  const Letters sample(cipher.begin(), cipher.begin() + long(std::min(cipher.size(), kMaxSampleLetters)));
  result.letters_used = sample.size();
  auto finish = [&] {
    result.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
  };
  if (sample.size() < kMinLetters) {
    result.status = SolveStatus::too_short;
    return finish();
  }
  // What the options give and what they leave free.
  const int n = model.alphabet_size();
  const bool q1 = kind == CipherKind::quagmire1, q3 = kind == CipherKind::quagmire3;
  const bool valid_kind = q1 || q3 || kind == CipherKind::quagmire4;
  const bool lengths_ok = options.min_key_len >= 1 && options.min_key_len <= options.max_key_len &&
                          options.max_key_len <= kMaxKeyLen;
  bool ok = valid_kind && (lengths_ok || options.key) && options.threads >= 1 && options.top >= 1;
  ok = ok && !model.empty() && !model.word_breaks() && std::all_of(sample.begin(), sample.end(), [n](std::uint8_t l) { return l < n; });
  if (options.key) {
    ok = ok && !options.key->empty() && int(options.key->size()) <= kMaxKeyLen &&
         std::all_of(options.key->begin(), options.key->end(), [n](int k) { return k >= 0 && k < n; });
  }
  std::optional<Row> given_kc, given_kp;
  if (options.alphabet) {
    ok = ok && is_alphabet(*options.alphabet, n);
    if (ok) given_kc = inverse(*options.alphabet, n);
  }
  if (options.plain_alphabet) {
    ok = ok && is_alphabet(*options.plain_alphabet, n);
    if (ok) given_kp = *options.plain_alphabet;
  }
  if (ok && q1 && given_kc) ok = *given_kc == identity_row(n);  // Quagmire I's Kc is straight
  if (ok && q3) {
    if (given_kc && given_kp) ok = inverse(*given_kc, n) == *given_kp;
    else if (given_kc) given_kp = inverse(*given_kc, n);
    else if (given_kp) given_kc = inverse(*given_kp, n);
  }
  if (!ok) {
    result.status = SolveStatus::bad_options;
    return finish();
  }
  if (q1) given_kc = identity_row(n);
  Freedom freedom;
  freedom.key = !options.key;
  if (q3) freedom.tied = !given_kp;
  else {
    freedom.kp = !given_kp;
    freedom.kc = !given_kc;
  }

  result.ic = periodic_ic(sample);
  // The key lengths to try: the given key's, or those of the highest column IC.
  std::vector<int> lengths;
  if (options.key) {
    lengths.push_back(int(options.key->size()));
  } else {
    for (int l = options.min_key_len; l <= options.max_key_len; ++l) lengths.push_back(l);
    std::stable_sort(lengths.begin(), lengths.end(), [&](int a, int b) {
      return result.ic[std::size_t(a - 1)].mean > result.ic[std::size_t(b - 1)].mean;
    });
    const int tried = std::max(1, int(std::lround(kLengthsTried * std::min(2.0, std::max(0.34, options.effort)))));
    if (int(lengths.size()) > tried) lengths.resize(std::size_t(tried));
  }
  const bool anything_free = freedom.key || freedom.kp || freedom.kc || freedom.tied;
  const int restarts = anything_free ? std::max(2, int(std::lround(kRestarts * options.effort))) : 1;
  const long steps = std::max(1000L, long(double(kSteps) * options.effort * std::sqrt(double(sample.size()) / 300.0)));
  const double per_letter = double(kUnitsPerNat) * double(sample.size() - (kOrder - 1));
  const int column_kicks = std::max(10, int(std::lround(kColumnKicks * options.effort)));
  const int substitution_kicks = std::max(5, int(std::lround(kSubstitutionKicks * options.effort)));
  const double stop_at = stop_threshold(model.typical_russian(), model.typical_random(), sample.size());

  std::vector<LengthRun> runs;
  Progress progress;
  auto stopped = [&] { return options.stop && options.stop->load(); };
  for (std::size_t li = 0; li < lengths.size() && !stopped(); ++li) {
    const int len = lengths[li];
    Space space{model.table(kOrder).data(), n, sample, len, {}};
    for (std::size_t i = 0; i < sample.size(); ++i) space.where[sample[i]].push_back(std::int32_t(i));
    if (options.progress) {
      progress.key_len = len;
      progress.step = int(li) + 1;
      progress.steps = int(lengths.size());
      progress.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      options.progress(progress);
    }
    LengthRun run;
    run.key_len = len;
    run.outcomes.resize(std::size_t(restarts));
    const std::vector<int> start_key = options.key ? *options.key : std::vector<int>(std::size_t(len), 0);
    // Quagmire I: the key words that line the columns up best start the first restarts.
    std::vector<std::vector<int>> word_starts;
    if (q1 && freedom.key && options.key_words)
      word_starts =
          best_words(sample, len, options.key_words(len), std::size_t(std::min(kWordStarts, restarts / 2)), n);
    run_tasks(restarts, options.threads, [&](int r) {
      if (stopped()) return;
      Rng rng(options.seed, std::uint64_t(len) * 1000 + std::uint64_t(r));
      // Quagmire I: each restart aligns the columns from another first column.
      const bool from_word = std::size_t(r) < word_starts.size();
      std::vector<int> key = from_word ? word_starts[std::size_t(r)]
                             : q1 && freedom.key ? aligned_key(sample, len, r % len, n) : start_key;
      const std::vector<int> word = key;
      Row pc = given_kc ? *given_kc : identity_row(n);
      if (!q1) {
        // Kc and the key from the columns' letter counts, from a random start.
        if (freedom.key)
          for (std::size_t j = 1; j < key.size(); ++j) key[j] = int(rng.below(std::uint32_t(n)));
        const bool kc_free = freedom.kc || freedom.tied;
        StreamFit fit(space, kc_free ? shuffled(rng, n) : inverse(pc, n), key, kc_free, freedom.key,
                      freedom.key ? 0 : kPairWeight);
        fit.search(column_kicks, rng);
        pc = inverse(fit.kc(), n);
        key = fit.key();
      }
      std::optional<State> start;
      if (q3) {
        // One alphabet: Kp is Kc, and the key's common shift is what the counts leave open.
        const Row k = inverse(pc, n);
        for (int shift = 0; shift < (freedom.key ? n : 1); ++shift) {
          std::vector<int> shifted = key;
          for (int& v : shifted) v = wrap(v + shift, n);
          State t(space, pc, k, shifted);
          if (!start || t.sum() > start->sum()) start = std::move(t);
        }
      } else if (freedom.kp) {
        start = substitution_start(model, space, pc, key, rng, substitution_kicks);
      } else {
        start = State(space, pc, *given_kp, key);
      }
      State s = std::move(*start);
      if (anything_free) s = anneal(std::move(s), freedom, steps, rng, options.stop);
      Outcome& o = run.outcomes[std::size_t(r)];
      o.pc = s.pc();
      o.kp = s.kp();
      o.key = s.key();
      o.plain = s.plain();
      o.sum = s.sum();
      o.ran = true;
      o.from_words = from_word && o.key == word;
    });
    for (std::size_t r = 0; r < run.outcomes.size(); ++r) {
      const Outcome& o = run.outcomes[r];
      if (!o.ran) continue;
      if (!run.outcomes[run.best].ran || o.sum > run.outcomes[run.best].sum) run.best = r;
    }
    if (!run.outcomes[run.best].ran) break;
    // Every finished restart of the run, in order, for the course.
    double best_so_far = result.course.empty() ? -1e300 : result.course.back();
    for (const Outcome& o : run.outcomes)
      if (o.ran) {
        best_so_far = std::max(best_so_far, double(o.sum) / per_letter);
        result.course.push_back(best_so_far);
      }
    const Outcome& b = run.outcomes[run.best];
    run.penalised = double(b.sum) / kUnitsPerNat - std::log(double(n)) * (len - 1);
    LengthTrial trial;
    trial.key_len = len;
    trial.score = model.score(b.plain);
    trial.restarts = int(std::count_if(run.outcomes.begin(), run.outcomes.end(), [](const Outcome& o) { return o.ran; }));
    for (const Outcome& o : run.outcomes)
      trial.agreeing += o.ran && share_alike(o.plain, b.plain) >= 1 - kNearShare;
    result.lengths.push_back(trial);
    progress.best_score = std::max(progress.best_score == 0 ? -1e300 : progress.best_score, trial.score);
    progress.done = double(li + 1) / double(lengths.size());
    runs.push_back(std::move(run));
    if (double(b.sum) / per_letter >= stop_at) break;  // this length looks solved
  }
  if (runs.empty()) {
    result.status = SolveStatus::stopped;
    return finish();
  }
  // The best length by the penalised score; a shorter one wins a tie.
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < runs.size(); ++i)
    if (runs[i].penalised > runs[chosen].penalised ||
        (runs[i].penalised == runs[chosen].penalised && runs[i].key_len < runs[chosen].key_len))
      chosen = i;
  const LengthRun& run = runs[chosen];
  const Outcome& best = run.outcomes[run.best];
  result.best = candidate_of(model, kind, best);
  // A key that repeats within its length gives the shorter one (the same decipherment).
  for (int p = 1; p < result.best.key_len && !options.key; ++p) {
    if (result.best.key_len % p != 0) continue;
    bool repeats = true;
    for (int j = p; j < result.best.key_len && repeats; ++j)
      repeats = result.best.key[std::size_t(j)] == result.best.key[std::size_t(j % p)];
    if (!repeats || p < options.min_key_len) continue;
    result.best.key.resize(std::size_t(p));
    result.best.key_len = p;
    break;
  }
  const LengthTrial& trial = *std::find_if(result.lengths.begin(), result.lengths.end(),
                                           [&](const LengthTrial& t) { return t.key_len == run.key_len; });
  result.restarts = trial.restarts;
  result.agreeing = trial.agreeing;
  std::optional<std::int64_t> rival;
  for (const Outcome& o : run.outcomes)
    if (o.ran && share_alike(o.plain, best.plain) < 1 - kNearShare && (!rival || o.sum > *rival)) rival = o.sum;
  if (rival) result.margin = double(best.sum - *rival) / per_letter;
  // The candidates: different plaintexts from every length run, by score.
  std::vector<const Outcome*> all;
  for (const LengthRun& r : runs)
    for (const Outcome& o : r.outcomes)
      if (o.ran) all.push_back(&o);
  std::vector<Candidate> others;
  std::vector<const Letters*> seen{&best.plain};
  result.top.push_back(result.best);
  std::vector<std::pair<double, const Outcome*>> scored;
  for (const Outcome* o : all) scored.emplace_back(model.score(o->plain), o);
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [score, o] : scored) {
    if (int(result.top.size()) >= options.top) break;
    if (score > result.best.score) continue;
    const Letters& plain = o->plain;
    if (std::any_of(seen.begin(), seen.end(), [&plain](const Letters* p) { return *p == plain; })) continue;
    seen.push_back(&o->plain);
    result.top.push_back(candidate_of(model, kind, *o));
  }
  result.degenerate = degeneracy(model, sample, result.ic, result.best.score);
  result.status = stopped() ? SolveStatus::stopped : SolveStatus::ok;
  if (options.progress) {
    progress.done = 1;
    progress.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    options.progress(progress);
  }
  return finish();
}

}  // namespace morvane::ngram
