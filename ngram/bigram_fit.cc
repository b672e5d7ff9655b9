// Bigram scoring of a fixed key's decipherment, the alphabet climb on it, and the exact
// best key for a fixed alphabet.
#include "ngram/bigram_fit.h"

#include <algorithm>
#include <climits>

namespace morvane::ngram {

BigramFit::BigramFit(const SearchSpace& space, const std::vector<int>& key, const Positions& pos,
                     const std::vector<bool>& known)
    : space_(&space), t1_(space.model.table(1).data()), t2_(space.model.table(2).data()), n_(space.n), key_(key),
      pos_(pos), plain_(space.cipher.size()), known_(space.cipher.size()) {
  const std::size_t len = key_.size();
  for (std::size_t i = 0; i < plain_.size(); ++i) {
    known_[i] = known[i % len] ? 1 : 0;
    if (!known_[i]) continue;
    plain_[i] = std::uint8_t(wrap(pos_[space.cipher[i]] - key_[i % len], space.n));
    where_[space.cipher[i]].push_back(std::int32_t(i));
  }
  for (std::size_t i = 0; i < plain_.size(); ++i) sum_ += term<0>(std::int32_t(i));
}

template <int N>
std::int32_t BigramFit::term(std::int32_t i) const {
  if (!known_[i]) return 0;
  if (i > 0 && known_[i - 1]) return t2_[plain_[i - 1] * (N ? N : n_) + plain_[i]];
  return t1_[plain_[i]];
}

std::int64_t BigramFit::touched_sum() const {
  return n_ == kLetters ? touched_sum_of<kLetters>() : touched_sum_of<0>();
}

template <int N>
std::int64_t BigramFit::touched_sum_of() const {
  // A letter's change touches its own term and its successor's; each is summed once.
  const std::int32_t n = std::int32_t(plain_.size());
  std::int64_t s = 0;
  std::int32_t next = 0;
  for (const std::int32_t i : touched_)
    for (std::int32_t e = std::max(i, next); e <= i + 1 && e < n; ++e) {
      s += term<N>(e);
      next = e + 1;
    }
  return s;
}

void BigramFit::repaint() {
  if (n_ == kLetters) repaint_of<kLetters>();
  else repaint_of<0>();
}

template <int N>
void BigramFit::repaint_of() {
  // Read into locals first: a write of a letter may alias any other field.
  const std::size_t len = key_.size();
  const int n = n_;
  const int* key = key_.data();
  const int* pos = pos_.data();
  const std::uint8_t* cipher = space_->cipher.data();
  std::uint8_t* plain = plain_.data();
  for (const std::int32_t i : touched_)
    plain[i] = std::uint8_t(wrap_of<N>(pos[cipher[i]] - key[std::size_t(i) % len], n));
}

std::int64_t BigramFit::try_swap(int a, int b) {
  const auto& wa = where_[a];
  const auto& wb = where_[b];
  touched_.resize(wa.size() + wb.size());
  std::merge(wa.begin(), wa.end(), wb.begin(), wb.end(), touched_.begin());
  const std::int64_t before = touched_sum();
  std::swap(pos_[a], pos_[b]);
  repaint();
  const std::int64_t delta = touched_sum() - before;
  sum_ += delta;
  return delta;
}

void BigramFit::undo(int a, int b, std::int64_t delta) {
  std::swap(pos_[a], pos_[b]);
  repaint();
  sum_ -= delta;
}

void BigramFit::climb() {
  for (bool better = true; better;) {
    better = false;
    for (int a = 0; a < space_->n; ++a)
      for (int b = a + 1; b < space_->n; ++b) {
        if (where_[a].empty() && where_[b].empty()) continue;
        const std::int64_t delta = try_swap(a, b);
        if (delta > 0)
          better = true;
        else
          undo(a, b, delta);
      }
  }
}

std::int64_t pair_score(const SearchSpace& space, const std::vector<int>& key, const Positions& pos) {
  const std::int16_t* t1 = space.model.table(1).data();
  const std::int16_t* t2 = space.model.table(2).data();
  const std::size_t len = space.key_len;
  const int n = space.n;
  std::int64_t s = 0;
  int previous = -1;
  for (std::size_t i = 0; i < space.cipher.size(); ++i) {
    const int k = key[i % len];
    if (k < 0) {
      previous = -1;
      continue;
    }
    const int p = wrap(pos[space.cipher[i]] - k, n);
    s += previous < 0 ? t1[p] : t2[previous * n + p];
    previous = p;
  }
  return s;
}

std::vector<int> chain_key(const SearchSpace& space, const Positions& pos) {
  const int len = space.key_len;
  if (len == 1) return {0};
  const std::int16_t* t2 = space.model.table(2).data();
  const std::size_t n = space.cipher.size();
  const int m = space.n;
  // pairs[j][y][z]: how often a letter at alphabet position y in column j is followed by
  // one at position z; link[j][a][b]: their bigram score when columns j and j+1 have key
  // letters a and b.
  using Square = PerLetter<PerLetter<std::int64_t>>;
  std::vector<PerLetter<PerLetter<int>>> pairs(len);
  for (auto& p : pairs)
    for (auto& r : p) r.fill(0);
  for (std::size_t i = 0; i + 1 < n; ++i)
    ++pairs[i % len][pos[space.cipher[i]]][pos[space.cipher[i + 1]]];
  std::vector<Square> link(len);
  for (int j = 0; j < len; ++j) {
    Square& l = link[j];
    for (auto& r : l) r.fill(0);
    for (int y = 0; y < m; ++y)
      for (int z = 0; z < m; ++z) {
        const int count = pairs[j][y][z];
        if (!count) continue;
        for (int a = 0; a < m; ++a) {
          const std::int16_t* row = t2 + wrap(y - a, m) * m;
          // Key letters b up to z decipher z to z - b, those beyond it wrap.
          for (int b = 0; b <= z; ++b) l[a][b] += count * row[z - b];
          for (int b = z + 1; b < m; ++b) l[a][b] += count * row[z - b + m];
        }
      }
  }
  // The chain is a cycle (the last column leads into column 0 of the next period):
  // solve it for each letter of column 0.
  std::int64_t best = INT64_MIN;
  std::vector<int> out(len, 0);
  std::vector<PerLetter<std::int64_t>> f(len);
  std::vector<PerLetter<int>> from(len);
  for (int k0 = 0; k0 < m; ++k0) {
    for (int b = 0; b < m; ++b) {
      f[1][b] = link[0][k0][b];
      from[1][b] = k0;
    }
    for (int j = 1; j + 1 < len; ++j)
      for (int b = 0; b < m; ++b) {
        std::int64_t top = INT64_MIN;
        int arg = 0;
        for (int a = 0; a < m; ++a) {
          const std::int64_t v = f[j][a] + link[j][a][b];
          if (v > top) {
            top = v;
            arg = a;
          }
        }
        f[j + 1][b] = top;
        from[j + 1][b] = arg;
      }
    for (int a = 0; a < m; ++a) {
      const std::int64_t v = f[len - 1][a] + link[len - 1][a][k0];
      if (v > best) {
        best = v;
        out[0] = k0;
        out[len - 1] = a;
        for (int j = len - 1; j > 1; --j) out[j - 1] = from[j][out[j]];
      }
    }
  }
  return out;
}

}  // namespace morvane::ngram
