// The cipher rule both ways and the periodic index of coincidence.
#include "ngram/solver.h"

#include "base/cipher.h"
#include "base/ic.h"

namespace morvane::ngram {

Letters decipher(const Letters& cipher, const std::vector<int>& key, const Alphabet& alphabet) {
  const Alphabet32 mixed(alphabet);
  Letters out(cipher.size());
  const std::size_t len = key.empty() ? 1 : key.size();
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    const int k = key.empty() ? 0 : key[i % len];
    const int p = decipher_letter(mixed, cipher[i], k);
    out[i] = static_cast<std::uint8_t>(p < 0 ? 0 : p);  // a letter the alphabet lacks: none of a valid one
  }
  return out;
}

Letters encipher(const Letters& plain, const std::vector<int>& key, const Alphabet& alphabet) {
  const Alphabet32 mixed(alphabet);
  Letters out(plain.size());
  const std::size_t len = key.empty() ? 1 : key.size();
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const int k = key.empty() ? 0 : key[i % len];
    out[i] = encipher_letter(mixed, plain[i], k);
  }
  return out;
}

std::array<LengthIc, kMaxKeyLen> periodic_ic(const Letters& cipher) {
  std::array<LengthIc, kMaxKeyLen> out;
  for (int len = 1; len <= kMaxKeyLen; ++len) {
    LengthIc& ic = out[std::size_t(len - 1)];
    ic.key_len = len;
    double sum = 0;
    for (const Tally& t : column_tallies(cipher.data(), cipher.size(), len)) {
      const double value = index_of_coincidence(t);
      ic.columns.push_back(value);
      sum += value;
    }
    ic.mean = sum / len;
  }
  return out;
}

}  // namespace morvane::ngram
