// The cipher rule both ways, the check of an alphabet, and the periodic index of
// coincidence, for an alphabet of n letters.
#include "ngram/solver.h"

namespace morvane::ngram {

bool is_alphabet(const Alphabet& a, int n) {
  if (n < kMinAlphabet || n > kMaxAlphabet) return false;
  PerLetter<bool> seen{};
  for (int q = 0; q < kMaxAlphabet; ++q) {
    const int c = a[std::size_t(q)];
    if (q >= n) {
      if (c != 0) return false;
      continue;
    }
    if (c >= n || seen[std::size_t(c)]) return false;
    seen[std::size_t(c)] = true;
  }
  return true;
}

namespace {

int reduced(long x, int n) { return int(((x % n) + n) % n); }

}  // namespace

Letters decipher(const Letters& cipher, const std::vector<int>& key, const Alphabet& alphabet, int n) {
  // The lowest position of each letter of the alphabet's first n positions.
  PerLetter<int> position;
  position.fill(-1);
  for (int q = n - 1; q >= 0; --q) position[alphabet[std::size_t(q)]] = q;
  Letters out(cipher.size());
  const std::size_t len = key.empty() ? 1 : key.size();
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    const int k = key.empty() ? 0 : key[i % len];
    const int q = cipher[i] < kMaxAlphabet ? position[cipher[i]] : -1;
    out[i] = static_cast<std::uint8_t>(q < 0 ? 0 : reduced(long(q) - k, n));  // a letter the alphabet lacks: none of a valid one
  }
  return out;
}

Letters encipher(const Letters& plain, const std::vector<int>& key, const Alphabet& alphabet, int n) {
  Letters out(plain.size());
  const std::size_t len = key.empty() ? 1 : key.size();
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const int k = key.empty() ? 0 : key[i % len];
    out[i] = alphabet[std::size_t(reduced(long(plain[i]) + k, n))];
  }
  return out;
}

std::array<LengthIc, kMaxKeyLen> periodic_ic(const Letters& cipher) {
  std::array<LengthIc, kMaxKeyLen> out;
  for (int len = 1; len <= kMaxKeyLen; ++len) {
    LengthIc& ic = out[std::size_t(len - 1)];
    ic.key_len = len;
    std::vector<std::array<std::int64_t, 256>> tallies(std::size_t(len), std::array<std::int64_t, 256>{});
    for (std::size_t i = 0; i < cipher.size(); ++i) ++tallies[i % std::size_t(len)][cipher[i]];
    double sum = 0;
    for (const auto& t : tallies) {
      // sum n_x (n_x - 1) / (n (n - 1)); 0 for a column of fewer than 2 letters.
      std::int64_t n = 0, pairs = 0;
      for (const std::int64_t v : t) {
        n += v;
        pairs += v * (v - 1);
      }
      const double value = n >= 2 ? static_cast<double>(pairs) / static_cast<double>(n * (n - 1)) : 0.0;
      ic.columns.push_back(value);
      sum += value;
    }
    ic.mean = sum / len;
  }
  return out;
}

}  // namespace morvane::ngram
