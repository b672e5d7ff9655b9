// The search state's moves and the annealing and climbing that use them.
#include "ngram/search.h"

#include <algorithm>
#include <cmath>

#include "ngram/assignment.h"

namespace morvane::ngram {

std::optional<WordStream> word_stream(const Model& model, const SolveOptions& options, std::size_t letters) {
  const Model* w = options.word_model;
  if (!w || w->empty() || !w->word_breaks() || w->alphabet() != model.alphabet()) return std::nullopt;
  if (options.word_breaks.size() < letters) return std::nullopt;
  const std::vector<bool> breaks(options.word_breaks.begin(), options.word_breaks.begin() + long(letters));
  if (!uses_word_breaks(breaks)) return std::nullopt;
  WordStream s;
  s.table = w->table(kOrder).data();
  s.symbols = w->symbols();
  s.random = w->typical_random();
  for (std::size_t i = 0; i < letters; ++i) {
    if (i > 0 && breaks[i]) s.stream.push_back(std::uint8_t(w->boundary()));
    s.at.push_back(std::int32_t(s.stream.size()));
    s.stream.push_back(0);
  }
  return s;
}

Letters stream_of(const WordStream& words, const Letters& plain) {
  Letters out = words.stream;
  for (std::size_t i = 0; i < plain.size() && i < words.at.size(); ++i) out[std::size_t(words.at[i])] = plain[i];
  return out;
}

SearchSpace::SearchSpace(const Model& m, const Letters& c, int len, const Knowns* knowns, const WordStream* w)
    : model(m), table(m.table(kOrder).data()), n(m.alphabet_size()), cipher(c), key_len(len),
      column_counts(len, PerLetter<int>{}), column_cribs(std::size_t(len)),
      words(w && w->at.size() == c.size() ? w : nullptr) {
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    where[cipher[i]].push_back(std::int32_t(i));
    ++column_counts[i % len][cipher[i]];
  }
  fixed.fill(-1);
  if (knowns)
    for (int q = 0; q < n; ++q)
      if (const int l = knowns->position[q]; l >= 0 && l < n) fixed[l] = q, any_fixed = true;
  for (int l = 0; l < n; ++l)
    if (fixed[l] < 0) movable.push_back(l);
  if (!knowns) return;
  marks.resize(cipher.size());
  for (std::size_t k = 0; k < knowns->cribs.size(); ++k) {
    const Crib& crib = knowns->cribs[k];
    const std::vector<std::int32_t> places = crib_places(cipher, len, crib);
    if (places.empty()) continue;
    if (places.size() == 1)
      for (std::size_t i = 0; i < crib.letters.size(); ++i) {
        const std::size_t at = std::size_t(places[0]) + i;
        column_cribs[at % std::size_t(len)].push_back({cipher[at], crib.letters[i]});
      }
    for (const std::int32_t t : places) {
      const std::int32_t place = std::int32_t(place_crib.size());
      place_crib.push_back(cribs);
      place_start.push_back(t);
      for (std::size_t i = 0; i < crib.letters.size(); ++i)
        marks[std::size_t(t) + i].push_back({place, std::uint8_t(crib.letters[i])});
    }
    ++cribs;
  }
  if (!cribs) marks.clear();
}

std::vector<std::int32_t> crib_places(const Letters& cipher, int key_len, const Crib& crib) {
  const long n = long(cipher.size()), w = long(crib.letters.size());
  std::vector<std::int32_t> out;
  if (w == 0 || w > n) return out;
  if (crib.at >= 0) {
    if (crib.at + w <= n) out.push_back(std::int32_t(crib.at));
    return out;
  }
  for (long t = 0; t + w <= n; ++t) {
    bool fits = true;
    for (long i = 0; i < w && fits; ++i)
      for (long j = i + key_len; j < w && fits; j += key_len)
        fits = (crib.letters[std::size_t(i)] == crib.letters[std::size_t(j)]) == (cipher[std::size_t(t + i)] == cipher[std::size_t(t + j)]);
    if (fits) out.push_back(std::int32_t(t));
  }
  return out;
}

void impose_known(const SearchSpace& space, std::vector<int>& key, Positions& pos, bool turn) {
  if (!space.any_fixed) return;
  const int n = space.n;
  int best_r = 0, best_kept = -1;
  for (int r = 0; r < (turn ? n : 1); ++r) {
    int kept = 0;
    for (int l = 0; l < n; ++l) kept += space.fixed[l] >= 0 && wrap(pos[l] + r, n) == space.fixed[l];
    if (kept > best_kept) best_kept = kept, best_r = r;
  }
  for (auto& k : key) k = wrap(k + best_r, n);
  for (int l = 0; l < n; ++l) pos[l] = wrap(pos[l] + best_r, n);
  PerLetter<int> at{};  // position -> cipher letter
  for (int l = 0; l < n; ++l) at[pos[l]] = l;
  for (int l = 0; l < n; ++l) {
    const int q = space.fixed[l];
    if (q < 0 || pos[l] == q) continue;
    const int other = at[q];
    std::swap(at[q], at[pos[l]]);
    pos[other] = pos[l];
    pos[l] = q;
  }
}

Decipherment::Decipherment(const SearchSpace& space, const std::vector<int>& key, const Positions& pos)
    : space_(&space), key_(key), pos_(pos), plain_(space.cipher.size()) {
  const std::size_t len = key_.size();
  const int n = space.n;
  for (std::size_t i = 0; i < plain_.size(); ++i)
    plain_[i] = std::uint8_t(wrap(pos_[space.cipher[i]] - key_[i % len], n));
  if (const WordStream* w = space.words) {
    stream_ = stream_of(*w, plain_);
    for (std::size_t e = kOrder - 1; e < stream_.size(); ++e)
      sum_ += w->table[window_index<0>(stream_.data(), std::ptrdiff_t(e), w->symbols)];
  } else {
    sum_ = letters_sum();
  }
  if (space.cribs) {
    matched_.assign(space.place_crib.size(), 0);
    for (std::size_t i = 0; i < plain_.size(); ++i)
      for (const CribMark& m : space.marks[i]) matched_[std::size_t(m.place)] += plain_[i] == m.letter;
    bonus_ = crib_bonus();
  }
}

void impose_cribs(const SearchSpace& space, const std::vector<int>& key, Positions& pos) {
  if (!space.cribs) return;
  std::vector<int> places_of(std::size_t(space.cribs), 0);
  for (const int c : space.place_crib) ++places_of[std::size_t(c)];
  const int n = space.n;
  PerLetter<int> at{};  // position -> cipher letter
  for (int l = 0; l < n; ++l) at[pos[l]] = l;
  PerLetter<bool> set{};    // cipher letters placed
  PerLetter<bool> taken{};  // positions taken
  for (int l = 0; l < n; ++l)
    if (space.fixed[l] >= 0) set[l] = true, taken[space.fixed[l]] = true;
  const int len = int(key.size());
  for (std::size_t i = 0; i < space.marks.size(); ++i)
    for (const CribMark& m : space.marks[i]) {
      if (places_of[std::size_t(space.place_crib[std::size_t(m.place)])] != 1) continue;
      const int c = space.cipher[i];
      const int q = wrap(m.letter + key[i % std::size_t(len)], n);
      if (set[c] || taken[q]) continue;
      const int other = at[q];
      at[pos[c]] = other;
      pos[other] = pos[c];
      at[q] = c;
      pos[c] = q;
      set[c] = true;
      taken[q] = true;
    }
}

std::int64_t Decipherment::crib_bonus() const {
  // Each crib counts at its best place.
  std::vector<int> best(std::size_t(space_->cribs), 0);
  for (std::size_t p = 0; p < matched_.size(); ++p) {
    int& b = best[std::size_t(space_->place_crib[p])];
    b = std::max(b, matched_[p]);
  }
  std::int64_t total = 0;
  for (const int b : best) total += b;
  return total * kCribUnits;
}

std::int64_t Decipherment::count_cribs() {
  matched_change_.clear();
  for (std::size_t t = 0; t < touched_.size(); ++t) {
    const std::int32_t i = touched_[t];
    for (const CribMark& m : space_->marks[std::size_t(i)]) {
      const bool was = old_[t] == m.letter, is = plain_[i] == m.letter;
      if (was == is) continue;
      matched_[std::size_t(m.place)] += is ? 1 : -1;
      matched_change_.push_back(2 * m.place + (is ? 0 : 1));
    }
  }
  if (matched_change_.empty()) return bonus_delta_ = 0;
  const std::int64_t after = crib_bonus();
  bonus_delta_ = after - bonus_;
  bonus_ = after;
  return bonus_delta_;
}

std::int64_t Decipherment::letters_sum() const {
  std::int64_t s = 0;
  for (std::size_t e = kOrder - 1; e < plain_.size(); ++e)
    s += space_->table[window_index<0>(plain_.data(), std::ptrdiff_t(e), space_->n)];
  return s;
}

std::int64_t Decipherment::stream_window_sum() const {
  // The windows of the stream that hold a touched letter, each summed once.
  const WordStream& w = *space_->words;
  const std::int32_t size = std::int32_t(stream_.size());
  const std::uint8_t* p = stream_.data();
  std::int64_t s = 0;
  std::int32_t next = kOrder - 1;
  for (const std::int32_t i : touched_) {
    const std::int32_t at = w.at[std::size_t(i)];
    std::int32_t e = std::max(at, next);
    const std::int32_t last = std::min(at + kOrder - 1, size - 1);
    for (; e <= last; ++e) s += w.table[window_index<0>(p, e, w.symbols)];
    next = std::max(next, last + 1);
  }
  return s;
}

std::int64_t Decipherment::apply_touched_words() {
  const std::int64_t before = stream_window_sum();
  old_.resize(touched_.size());
  const std::size_t len = key_.size();
  const int n = space_->n;
  const std::int32_t* at = space_->words->at.data();
  for (std::size_t t = 0; t < touched_.size(); ++t) {
    const std::int32_t i = touched_[t];
    old_[t] = plain_[std::size_t(i)];
    const std::uint8_t l = std::uint8_t(wrap(pos_[space_->cipher[std::size_t(i)]] - key_[std::size_t(i) % len], n));
    plain_[std::size_t(i)] = l;
    stream_[std::size_t(at[i])] = l;
  }
  delta_ = stream_window_sum() - before;
  sum_ += delta_;
  if (!space_->cribs) return delta_;
  return delta_ + count_cribs();
}

std::int64_t Decipherment::window_sum() const {
  return space_->n == kLetters ? window_sum_of<kLetters>() : window_sum_of<0>();
}

template <int N>
std::int64_t Decipherment::window_sum_of() const {
  // Every tetragram ending at e touches the positions e-3..e; each is summed once.
  const std::int32_t n = std::int32_t(plain_.size());
  const int letters = space_->n;
  const std::int16_t* t = space_->table;
  const std::uint8_t* p = plain_.data();
  std::int64_t s = 0;
  std::int32_t next = kOrder - 1;
  for (const std::int32_t i : touched_) {
    std::int32_t e = std::max(i, next);
    const std::int32_t last = std::min(i + kOrder - 1, n - 1);
    for (; e <= last; ++e) s += t[window_index<N>(p, e, letters)];
    next = std::max(next, last + 1);
  }
  return s;
}

std::int64_t Decipherment::apply_touched() {
  if (space_->words) return apply_touched_words();
  return space_->n == kLetters ? apply_touched_of<kLetters>() : apply_touched_of<0>();
}

template <int N>
std::int64_t Decipherment::apply_touched_of() {
  const std::int64_t before = window_sum_of<N>();
  old_.resize(touched_.size());
  // Read into locals first: a write of a letter may alias any other field.
  const std::size_t len = key_.size();
  const int n = space_->n;
  const int* key = key_.data();
  const int* pos = pos_.data();
  const std::uint8_t* cipher = space_->cipher.data();
  std::uint8_t* plain = plain_.data();
  std::uint8_t* old = old_.data();
  const std::size_t touched = touched_.size();
  const std::int32_t* at = touched_.data();
  for (std::size_t t = 0; t < touched; ++t) {
    const std::int32_t i = at[t];
    old[t] = plain[i];
    plain[i] = std::uint8_t(wrap_of<N>(pos[cipher[i]] - key[std::size_t(i) % len], n));
  }
  delta_ = window_sum_of<N>() - before;
  sum_ += delta_;
  if (!space_->cribs) return delta_;
  return delta_ + count_cribs();
}

void Decipherment::reject() {
  if (move_ == Move::none) return;
  for (std::size_t t = 0; t < touched_.size(); ++t) plain_[touched_[t]] = old_[t];
  if (const WordStream* w = space_->words)
    for (std::size_t t = 0; t < touched_.size(); ++t) stream_[std::size_t(w->at[std::size_t(touched_[t])])] = old_[t];
  sum_ -= delta_;
  if (space_->cribs) {
    for (const std::int32_t c : matched_change_) matched_[std::size_t(c / 2)] += c % 2 ? 1 : -1;
    matched_change_.clear();
    bonus_ -= bonus_delta_;
    bonus_delta_ = 0;
  }
  switch (move_) {
    case Move::swap: std::swap(pos_[a_], pos_[b_]); break;
    case Move::key: key_[a_] = k_; break;
    case Move::shift:
      for (std::size_t j = 0; j < key_.size(); ++j)
        if (mask_ >> j & 1) key_[j] = wrap(key_[j] - k_, space_->n);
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
  key_[j] = wrap(k, space_->n);
  return apply_touched();
}

std::int64_t Decipherment::try_shift(std::uint32_t mask, int d) {
  reject();
  touched_.clear();
  const std::size_t len = key_.size();
  for (std::size_t i = 0; i < plain_.size(); ++i)
    if (mask >> (i % len) & 1) touched_.push_back(std::int32_t(i));
  for (std::size_t j = 0; j < len; ++j)
    if (mask >> j & 1) key_[j] = wrap(key_[j] + d, space_->n);
  move_ = Move::shift;
  mask_ = mask;
  k_ = d;
  return apply_touched();
}

void add_column_gain(const SearchSpace& space, Gain& gain, int column, int key_letter) {
  const std::int16_t* t1 = space.model.table(1).data();
  const auto& counts = space.column_counts[column];
  const int letters = space.n;
  for (int c = 0; c < letters; ++c) {
    const int n = counts[c];
    if (!n) continue;
    auto& row = gain[c];
    // Positions q from key_letter on decipher to q - key_letter, those before it wrap.
    for (int q = 0; q < key_letter; ++q) row[q] += n * t1[q - key_letter + letters];
    for (int q = key_letter; q < letters; ++q) row[q] += n * t1[q - key_letter];
  }
  for (const ColumnCrib& m : space.column_cribs[std::size_t(column)])
    gain[m.cipher][wrap(m.plain + key_letter, letters)] += kCribGain;
}

Positions best_positions(const SearchSpace& space, const std::vector<int>& key, std::int64_t* value) {
  // gain[c][q]: log-likelihood of the letters cipher letter c deciphers to if it stood at q.
  Gain gain;
  for (auto& r : gain) r.fill(0);
  for (std::size_t j = 0; j < key.size() && j < space.column_counts.size(); ++j) add_column_gain(space, gain, int(j), key[j]);
  const auto a = best_assignment(gain, space.n, value);
  Positions pos{};
  for (int c = 0; c < space.n; ++c) pos[c] = a[c];
  return pos;
}

Decipherment anneal(Decipherment state, const AnnealPlan& plan, Rng& rng) {
  Decipherment best = state;
  const SearchSpace& space = state.space();
  const int len = int(state.key().size());
  const int movable = int(space.movable.size());
  const bool alphabet_fixed = plan.fixed_alphabet || movable < 2;
  // With the alphabet free, column 0 stays at 0: it fixes the alphabet's rotation (which
  // known positions fix otherwise).
  const int first = alphabet_fixed || space.any_fixed ? 0 : 1;
  const bool key_moves = !plan.fixed_key && first < len;
  if (!key_moves && alphabet_fixed) return state;
  const double t0 = plan.start_temperature * kUnitsPerNat;
  const double ratio = std::pow(plan.end_temperature / plan.start_temperature, 1.0 / double(std::max(1L, plan.steps)));
  double temperature = t0;
  for (long step = 0; step < plan.steps; ++step, temperature *= ratio) {
    std::uint32_t kind = rng.below(100);
    if (!key_moves) kind = 0;
    if (alphabet_fixed) kind = 70 + kind % 30;
    std::int64_t delta;
    if (kind < 70) {
      const int a = int(rng.below(std::uint32_t(movable)));
      int b = int(rng.below(std::uint32_t(movable - 1)));
      if (b >= a) ++b;
      delta = state.try_swap(space.movable[a], space.movable[b]);
    } else if (kind < 92) {
      const int j = first + int(rng.below(std::uint32_t(len - first)));
      delta = state.try_key(j, int(rng.below(std::uint32_t(space.n))));
    } else {
      const int from = first + int(rng.below(std::uint32_t(len - first)));
      const int count = 1 + int(rng.below(std::uint32_t(len - from)));
      const std::uint32_t mask = ((1u << count) - 1) << from;
      delta = state.try_shift(mask, 1 + int(rng.below(std::uint32_t(space.n - 1))));
    }
    if (delta >= 0 || rng.unit() < std::exp(double(delta) / temperature)) {
      state.accept();
      if (state.value() > best.value()) best = state;
    } else {
      state.reject();
    }
  }
  return polish(best, plan);
}

Decipherment climb(Decipherment state, const AnnealPlan& plan) {
  const SearchSpace& space = state.space();
  const int len = plan.fixed_key ? 0 : int(state.key().size());
  const int first = plan.fixed_alphabet || space.any_fixed ? 0 : 1;
  const int letters = plan.fixed_alphabet ? 0 : space.n;
  for (bool better = true; better;) {
    better = false;
    for (int a = 0; a < letters; ++a)
      for (int b = a + 1; b < letters; ++b) {
        if (!space.can_swap(a, b)) continue;
        if (state.try_swap(a, b) > 0) {
          state.accept();
          better = true;
        } else {
          state.reject();
        }
      }
    for (int j = first; j < len; ++j)
      for (int k = 0; k < space.n; ++k) {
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
  const int n = state.space().n;
  for (auto& k : key) k = wrap(k - r, n);
  for (int l = 0; l < n; ++l) pos[l] = wrap(pos[l] - r, n);
  return Decipherment(state.space(), key, pos);
}

Decipherment polish(Decipherment state, const AnnealPlan& plan) {
  const int len = int(state.key().size());
  const int n = state.space().n;
  const int letters = plan.fixed_alphabet ? 0 : n;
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
      for (int k = 0; k < n; ++k)
        if (k != state.key()[j]) better |= keep(state.try_key(j, k));
    // Runs of two or more columns shifted together (one column is a key change).
    for (int from = 0; from < columns; ++from)
      for (int count = 2; from + count <= columns; ++count)
        for (int d = 1; d < n; ++d)
          better |= keep(state.try_shift(((1u << count) - 1) << from, d));
    for (int a = 0; a < letters; ++a)
      for (int b = a + 1; b < letters; ++b)
        if (state.space().can_swap(a, b)) better |= keep(state.try_swap(a, b));
  }
  if (!plan.fixed_alphabet && !plan.fixed_key && !state.space().any_fixed) return turned_to_zero(state);
  return state;
}

}  // namespace morvane::ngram
