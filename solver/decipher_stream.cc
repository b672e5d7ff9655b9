// Deciphering as the text streams through.
#include "solver/decipher_stream.h"

#include "base/cipher.h"
#include "platform/cp866.h"

namespace morvane::solver {

DecipherStream::DecipherStream(Encoding in, Encoding out, const std::vector<int>& key,
                               const std::array<std::uint8_t, kLetters>& alphabet, bool clean,
                               const TextLetters& letters)
    : in_(in), out_(out), clean_(clean), text_letters_(&letters), key_(key), alphabet_(alphabet) {
  if (key_.empty()) key_.push_back(0);
}

DecipherStream::DecipherStream(Encoding in, Encoding out, const CipherRule& rule, const Tableau& tableau,
                               const std::vector<int>& key, Direction direction, bool clean,
                               const TextLetters& letters)
    : in_(in), out_(out), clean_(clean), text_letters_(&letters), key_(key), rule_(&rule), tableau_(tableau), direction_(direction) {
  if (key_.empty()) key_.push_back(0);
  if (rule.autokey) recent_.assign(key_.size(), 0);
}

// The letter that `index` becomes under the cipher of the second constructor.
int DecipherStream::turned(int index) {
  const std::size_t period = key_.size();
  const std::size_t slot = static_cast<std::size_t>(letters_ % period);
  const bool primed = rule_->autokey && letters_ >= period;
  const int k = primed ? recent_[slot] : key_[slot];
  const int p = direction_ == Direction::decipher ? decipher_with(*rule_, tableau_, index, k) : index;
  const int result = direction_ == Direction::decipher ? p : encipher_with(*rule_, tableau_, index, k);
  if (rule_->autokey) recent_[slot] = p;
  ++letters_;
  ++plain_counts_[static_cast<std::size_t>(p)];
  return result;
}

int DecipherStream::plain(int cipher_index) {
  if (rule_) return turned(cipher_index);
  const int k = key_[static_cast<std::size_t>(letters_ % key_.size())];
  int p = decipher_letter(alphabet_, cipher_index, k);
  if (p < 0) p = 0;  // a letter the alphabet lacks: none of a valid one
  ++letters_;
  ++plain_counts_[static_cast<std::size_t>(p)];
  return p;
}

void DecipherStream::character(const unsigned char* bytes, int n, long c, std::string& out) {
  const LetterCase l = text_letters_->of(c);
  if (l.index >= 0)
    text_letters_->put(out, plain(l.index), l.upper, out_);
  else if (out_ == Encoding::utf8 && !(c < 0 && clean_))
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
  else
    put_character(out, c, out_);
}

void DecipherStream::feed(const unsigned char* p, std::size_t n, std::string& out) {
  if (in_ == Encoding::utf8) {
    for (std::size_t i = 0; i < n; ++i)
      splitter_.feed(p[i], [&](const unsigned char* bytes, int len, long c) { character(bytes, len, c, out); });
    return;
  }
  const ByteTable& table = byte_table(in_);
  const std::array<LetterCase, 256>& letter = text_letters_->byte_letters(in_);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    const LetterCase l = letter[b];
    if (l.index >= 0)
      text_letters_->put(out, plain(l.index), l.upper, out_);
    else if (out_ == in_ || b < 0x80)
      out.push_back(static_cast<char>(b));
    else
      put_character(out, table.code[b], out_);
  }
}

void DecipherStream::finish(std::string& out) {
  splitter_.finish([&](const unsigned char* bytes, int len, long c) { character(bytes, len, c, out); });
}

}  // namespace morvane::solver
