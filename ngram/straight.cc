// Breaking the ciphers whose alphabets are both straight: at each key length, keys
// started from the best chain of column keys by letter pairs, from the best key letter
// of each column alone and from draws beside the first, each climbed column by column on
// the tetragram score; every length screened with a few starts, the best few lengths
// searched with more, the lengths compared by score less a charge per key letter.
#include "ngram/straight.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "ngram/parallel.h"
#include "ngram/rng.h"
#include "ngram/verdict.h"

namespace morvane::ngram {
namespace {

using Clock = std::chrono::steady_clock;

// Starts at every length that the text supports, and at the best lengths (effort 1).
constexpr int kScreenStarts = 2;
constexpr int kFullStarts = 8;
// How many lengths, best by merit after the screen, get the full starts.
constexpr int kFinalLengths = 3;
// The letters of the sample that the chain of column keys by letter pairs is built on.
constexpr std::size_t kChainLetters = 1000;
// Columns of at least this many letters screen their length with one start.
constexpr std::size_t kLongColumn = 30;
// Columns of at most this many letters get the climb of neighbouring pairs at the best
// lengths, in texts of at most kPairLetters letters and for kPairRounds rounds at most
// (longer columns are settled by single columns, and a round of pairs costs as much as
// 32 rounds of single columns).
constexpr std::size_t kPairRows = 40;
constexpr std::size_t kPairLetters = 600;
constexpr int kPairRounds = 4;
// A climb stops after this many rounds over the columns even when it still rises.
constexpr int kMaxRounds = 60;
// Two decipherments that differ in at most this share of letters count as one.
constexpr double kNearShare = 0.03;

Tableau straight_tableau(int n) { return {LetterOrder::straight(n), LetterOrder::straight(n)}; }

// The plaintext letter at every position of the sample under each key letter of its
// column (of an autokey: of its chain's primer letter), for one key length.
struct Columns {
  int len = 0;
  int n = kLetters;  // letters of the alphabet
  std::vector<int> choices;
  std::vector<PerLetter<std::uint8_t>> plain;  // [position][key letter]
};

Columns columns_of(const Letters& sample, CipherKind kind, int len, int n) {
  Columns c;
  c.len = len;
  c.n = n;
  c.choices = key_choices(kind, n);
  c.plain.resize(sample.size());
  const std::vector<int> cipher(sample.begin(), sample.end());
  for (const int k : c.choices) {
    const std::vector<int> p = decipher_letters(cipher_rule(kind), straight_tableau(n), std::vector<int>(std::size_t(len), k), cipher);
    for (std::size_t j = 0; j < p.size(); ++j) c.plain[j][std::size_t(k)] = std::uint8_t(p[j]);
  }
  return c;
}

// A key being climbed: its decipherment and full-context tetragram sum, kept up to date
// as the key letters of one column or two neighbouring ones change. N: the alphabet's
// size fixed at compile time (kLetters), or 0 for the columns' own.
template <int N>
class Climb {
 public:
  Climb(const Model& model, const Columns& cols, std::vector<int> key)
      : t4_(model.table(kOrder)), cols_(cols), key_(std::move(key)), text_(cols.plain.size()),
        touch_(std::size_t(cols.len)) {
    const std::size_t n = text_.size(), len = std::size_t(cols_.len);
    for (std::size_t j = 0; j < n; ++j) text_[j] = cols_.plain[j][std::size_t(key_[j % len])];
    for (std::size_t e = kOrder - 1; e < n; ++e) sum_ += window(e);
    // The windows that hold a letter of each column, each once, in order.
    for (std::size_t e = kOrder - 1; e < n; ++e)
      for (std::size_t j = e + 1 - kOrder; j <= e; ++j) {
        std::vector<std::size_t>& t = touch_[j % len];
        if (t.empty() || t.back() != e) t.push_back(e);
      }
  }

  std::int64_t sum() const { return sum_; }
  const std::vector<int>& key() const { return key_; }
  const Letters& text() const { return text_; }

  // The sum with column `col` at key letter k (the climb is left as it was).
  std::int64_t sum_with(int col, int k) {
    const int was = key_[std::size_t(col)];
    if (k == was) return sum_;
    const auto& w = touch_[std::size_t(col)];
    const std::int64_t before = over(w);
    set(col, k);
    const std::int64_t after = over(w);
    set(col, was);
    return sum_ - before + after;
  }

  // Column by column, each to its best key letter, until no change raises the sum; with
  // `pairs`, then each two neighbouring columns together to their best pair of letters,
  // and again, until neither raises it (a way out of a column that is wrong only with its
  // neighbour).
  void climb(bool pairs) {
    for (int round = 0;; ++round) {
      singles();
      if (!pairs || cols_.len < 2 || round == kPairRounds || !pair_round()) break;
    }
  }

 private:
  std::size_t letters() const { return std::size_t(N ? N : cols_.n); }
  std::int64_t window(std::size_t e) const {
    const std::size_t n = letters();
    return t4_[((std::size_t(text_[e - 3]) * n + text_[e - 2]) * n + text_[e - 1]) * n + text_[e]];
  }
  std::int64_t over(const std::vector<std::size_t>& windows) const {
    std::int64_t s = 0;
    for (const std::size_t e : windows) s += window(e);
    return s;
  }
  void set(int col, int k) {
    key_[std::size_t(col)] = k;
    for (std::size_t j = std::size_t(col); j < text_.size(); j += std::size_t(cols_.len))
      text_[j] = cols_.plain[j][std::size_t(k)];
  }

  // The sums of the windows of column `col` under each of its key letters, all at once:
  // with a key of at least kOrder letters each window holds one letter of the column.
  void column_sums(int col, PerLetter<std::int64_t>& out) const {
    out.fill(0);
    const std::size_t n = letters();
    const std::size_t kPlace[kOrder] = {1, n, n * n, n * n * n};
    const std::size_t len = std::size_t(cols_.len);
    for (const std::size_t e : touch_[std::size_t(col)]) {
      const std::size_t j = e - (e + len - std::size_t(col)) % len;  // the column's letter in the window
      const std::size_t place = kPlace[e - j];
      const std::size_t base =
          ((std::size_t(text_[e - 3]) * n + text_[e - 2]) * n + text_[e - 1]) * n + text_[e] -
          text_[j] * place;
      const auto& under = cols_.plain[j];
      for (const int k : cols_.choices) out[std::size_t(k)] += t4_[base + under[std::size_t(k)] * place];
    }
  }

  void singles() {
    PerLetter<std::int64_t> sums{};
    for (int round = 0; round < kMaxRounds; ++round) {
      bool moved = false;
      for (int col = 0; col < cols_.len; ++col) {
        int best_k = key_[std::size_t(col)];
        std::int64_t best = sum_;
        if (cols_.len >= kOrder) {
          column_sums(col, sums);
          const std::int64_t now = sums[std::size_t(best_k)];
          for (const int k : cols_.choices)
            if (sum_ - now + sums[std::size_t(k)] > best) best = sum_ - now + sums[std::size_t(k)], best_k = k;
        } else {
          for (const int k : cols_.choices) {
            const std::int64_t s = sum_with(col, k);
            if (s > best) best = s, best_k = k;
          }
        }
        if (best_k != key_[std::size_t(col)]) {
          set(col, best_k);
          sum_ = best;
          moved = true;
        }
      }
      if (!moved) break;
    }
  }

  // One round over the neighbouring pairs of columns; whether any pair moved.
  bool pair_round() {
    bool moved = false;
    const int len = cols_.len;
    for (int a = 0; a < (len == 2 ? 1 : len); ++a) {
      const int b = (a + 1) % len;
      std::vector<std::size_t> w;
      std::set_union(touch_[std::size_t(a)].begin(), touch_[std::size_t(a)].end(), touch_[std::size_t(b)].begin(),
                     touch_[std::size_t(b)].end(), std::back_inserter(w));
      const int was_a = key_[std::size_t(a)], was_b = key_[std::size_t(b)];
      const std::int64_t before = over(w);
      std::int64_t best = before;
      int best_a = was_a, best_b = was_b;
      for (const int ka : cols_.choices) {
        set(a, ka);
        for (const int kb : cols_.choices) {
          set(b, kb);
          if (const std::int64_t s = over(w); s > best) best = s, best_a = ka, best_b = kb;
        }
      }
      set(a, best_a);
      set(b, best_b);
      sum_ += best - before;
      moved = moved || best_a != was_a || best_b != was_b;
    }
    return moved;
  }

  const std::vector<std::int16_t>& t4_;
  const Columns& cols_;
  std::vector<int> key_;
  Letters text_;
  std::int64_t sum_ = 0;
  std::vector<std::vector<std::size_t>> touch_;  // [column]: the windows holding its letters
};

// The key whose column letters each fit the single-letter probabilities best.
std::vector<int> single_letter_key(const Model& model, const Columns& cols) {
  std::vector<int> key(std::size_t(cols.len), cols.choices.front());
  for (int col = 0; col < cols.len; ++col) {
    double best = -1e300;
    for (const int k : cols.choices) {
      double s = 0;
      for (std::size_t j = std::size_t(col); j < cols.plain.size(); j += std::size_t(cols.len))
        s += model.unigram(cols.plain[j][std::size_t(k)]);
      if (s > best) best = s, key[std::size_t(col)] = k;
    }
  }
  return key;
}

// The key that maximises the letter-pair score of the chain column 0, 1, ..., len - 1
// within each row of the first kChainLetters letters (the pair across rows left out),
// column 0 by single letters: exact by dynamic programming over the columns.
std::vector<int> chain_key(const Model& model, const Columns& cols) {
  const auto& t2 = model.table(2);
  const std::size_t m = std::min(cols.plain.size(), kChainLetters), len = std::size_t(cols.len);
  const std::vector<int>& ch = cols.choices;
  const std::size_t q = ch.size();
  std::vector<std::vector<std::int64_t>> score(len, std::vector<std::int64_t>(q, 0));
  std::vector<std::vector<std::size_t>> from(len, std::vector<std::size_t>(q, 0));
  for (std::size_t a = 0; a < q; ++a)
    for (std::size_t j = 0; j < m; j += len) score[0][a] += model.table(1)[cols.plain[j][std::size_t(ch[a])]];
  std::vector<std::int64_t> edge(q * q);
  for (std::size_t c = 1; c < len; ++c) {
    std::fill(edge.begin(), edge.end(), 0);
    for (std::size_t j = c; j < m; j += len)
      for (std::size_t a = 0; a < q; ++a) {
        const std::size_t prev = std::size_t(cols.plain[j - 1][std::size_t(ch[a])]) * std::size_t(cols.n);
        for (std::size_t b = 0; b < q; ++b) edge[a * q + b] += t2[prev + cols.plain[j][std::size_t(ch[b])]];
      }
    for (std::size_t b = 0; b < q; ++b) {
      std::int64_t best = INT64_MIN;
      for (std::size_t a = 0; a < q; ++a)
        if (const std::int64_t s = score[c - 1][a] + edge[a * q + b]; s > best) best = s, from[c][b] = a;
      score[c][b] = best;
    }
  }
  std::size_t at = std::size_t(std::max_element(score[len - 1].begin(), score[len - 1].end()) - score[len - 1].begin());
  std::vector<int> key(len);
  for (std::size_t c = len; c-- > 0;) {
    key[c] = ch[at];
    at = from[c][at];
  }
  return key;
}

// The shortest period of at least `lo` with which the key repeats (its own length when
// it does not).
int key_period(const std::vector<int>& key, int lo) {
  const int len = int(key.size());
  for (int d = std::max(1, lo); d < len; ++d) {
    if (len % d) continue;
    bool repeats = true;
    for (int j = d; j < len; ++j) repeats = repeats && key[std::size_t(j)] == key[std::size_t(j - d)];
    if (repeats) return d;
  }
  return len;
}

// The share of places where two texts of one length differ.
double differing_share(const Letters& a, const Letters& b) {
  std::size_t d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d += a[i] != b[i];
  return a.empty() ? 0 : double(d) / double(a.size());
}

// Where one start ended.
struct End {
  bool ran = false;
  std::int64_t sum = 0;
  std::vector<int> key;
  Letters text;
};

// The searches of one key length.
struct AtLength {
  int len = 0;
  Columns cols;
  std::vector<int> chain, single;  // the two deterministic starts
  std::vector<End> ends;           // one slot per start
  // The best end, by sum; null before any start ran.
  const End* best() const {
    const End* b = nullptr;
    for (const End& e : ends)
      if (e.ran && (!b || e.sum > b->sum)) b = &e;
    return b;
  }
};

// One run of solve_straight().
class Solving {
 public:
  Solving(const Model& model, const Letters& sample, CipherKind kind, const SolveOptions& options, int lo, int hi,
          Clock::time_point started, SolveResult& result)
      : model_(model), sample_(sample), kind_(kind), options_(options), lo_(lo), hi_(hi), started_(started),
        result_(result), autokey_(cipher_rule(kind).autokey),
        charge_(std::log(double(key_choices(kind, model.alphabet_size()).size()))),
        windows_(double(std::max<std::size_t>(1, sample.size() - (kOrder - 1)))),
        full_starts_(std::max(kScreenStarts, int(std::lround(kFullStarts * std::clamp(options.effort, 0.05, 20.0))))) {}

  void run() {
    for (int len = lo_; len <= hi_; ++len) at_.push_back({len, {}, {}, {}, {}});
    planned_ = double(std::size_t(std::min<int>(kFinalLengths, int(at_.size()))) * std::size_t(full_starts_));
    for (const AtLength& a : at_) planned_ += long_columns(a.len) ? 1 : kScreenStarts;
    // Every length with the few starts, a handful of lengths at a time for the progress.
    constexpr std::size_t kBatch = 8;
    steps_ = int((at_.size() + kBatch - 1) / kBatch) + 1;  // the batches and the best lengths
    for (std::size_t from = 0; from < at_.size() && !stopped(); from += kBatch) {
      std::vector<std::pair<std::size_t, int>> tasks;
      for (std::size_t i = from; i < std::min(at_.size(), from + kBatch); ++i)
        for (int s = 0; s < (long_columns(at_[i].len) ? 1 : kScreenStarts); ++s) tasks.push_back({i, s});
      run_starts(tasks, false);
    }
    // The best few lengths with the rest of the starts.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < at_.size(); ++i)
      if (at_[i].best()) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return merit(a) > merit(b); });
    std::vector<std::pair<std::size_t, int>> tasks;
    for (std::size_t r = 0; r < order.size() && r < std::size_t(kFinalLengths); ++r)
      for (int s = 0; s < full_starts_; ++s) tasks.push_back({order[r], s});
    if (!stopped()) run_starts(tasks, true);
    say(1.0);
    finish();
  }

 private:
  // Whether the columns at `len` are long enough for the chain's start alone to screen
  // the length (the best lengths get every start still).
  bool long_columns(int len) const { return sample_.size() >= kLongColumn * std::size_t(len); }

  bool stopped() const { return options_.stop && options_.stop->load(); }
  double elapsed() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

  // The length's key as found, shortened to its period where it repeats (a periodic key only).
  std::vector<int> reduced(const std::vector<int>& key) const {
    std::vector<int> k = key;
    if (!autokey_) k.resize(std::size_t(key_period(k, lo_)));
    return k;
  }

  // Total log-probability (nats) of a length's best less the charge for each key letter
  // beyond the first.
  double merit(std::size_t i) const {
    const End* b = at_[i].best();
    return double(b->sum) / kUnitsPerNat - charge_ * double(reduced(b->key).size() - 1);
  }

  void say(double done) {
    if (!options_.progress) return;
    told_ = std::clamp(std::max(told_, done), 0.0, 1.0);
    const double best = best_sum_ == INT64_MIN ? 0 : double(best_sum_) / kUnitsPerNat / windows_;
    options_.progress({last_len_, step_, steps_, false, best, elapsed(), told_});
  }

  // Runs the starts (length, start number) on the worker threads; each writes its own
  // slot. With `pairs` the climbs move neighbouring columns together too where the
  // columns are short, and a start already run goes on from where it ended.
  void run_starts(const std::vector<std::pair<std::size_t, int>>& tasks, bool pairs) {
    if (tasks.empty()) return;
    for (const auto& [i, s] : tasks) {
      AtLength& a = at_[i];
      if (a.ends.empty()) {
        a.cols = columns_of(sample_, kind_, a.len, model_.alphabet_size());
        a.chain = chain_key(model_, a.cols);
        a.single = single_letter_key(model_, a.cols);
      }
      if (a.ends.size() < std::size_t(s + 1)) a.ends.resize(std::size_t(s + 1));
    }
    ++step_;
    last_len_ = at_[tasks.front().first].len;
    say(done_ / planned_);
    run_tasks(int(tasks.size()), std::max(1, options_.threads), [&](int t) {
      if (stopped()) return;
      const auto [i, s] = tasks[std::size_t(t)];
      AtLength& a = at_[i];
      End& slot = a.ends[std::size_t(s)];
      std::vector<int> key = slot.ran ? slot.key : s == 1 ? a.single : a.chain;
      if (s >= 2 && !slot.ran) {
        // A draw beside the chain's key: more of its columns redrawn the later the start.
        Rng rng(mix64(options_.seed) ^ std::uint64_t(a.len), std::uint64_t(s));
        const double share = std::min(0.6, 0.15 + 0.08 * (s - 2));
        for (int& k : key)
          if (rng.unit() < share) k = a.cols.choices[rng.below(std::uint32_t(a.cols.choices.size()))];
      }
      const bool with_pairs =
          pairs && sample_.size() <= kPairLetters && sample_.size() <= kPairRows * std::size_t(a.len);
      auto climbed = [&](auto letters) {
        Climb<decltype(letters)::value> c(model_, a.cols, std::move(key));
        c.climb(with_pairs);
        slot = {true, c.sum(), c.key(), c.text()};
      };
      if (a.cols.n == kLetters) climbed(std::integral_constant<int, kLetters>{});
      else climbed(std::integral_constant<int, 0>{});
    });
    for (const auto& [i, s] : tasks) {
      const End& e = at_[i].ends[std::size_t(s)];
      if (!e.ran) continue;
      best_sum_ = std::max(best_sum_, e.sum);
      result_.course.push_back(double(best_sum_) / kUnitsPerNat / windows_);
    }
    done_ += double(tasks.size());
    say(done_ / planned_);
  }

  Candidate candidate(const std::vector<int>& key, const Letters& text) const {
    Candidate c;
    c.cipher = kind_;
    c.key = key;
    c.key_len = int(key.size());
    c.letters = model_.alphabet_size();
    c.alphabet = straight_alphabet(c.letters);
    c.plain_alphabet = straight_alphabet(c.letters);
    c.score = model_.score(text);
    return c;
  }

  // The result's figures from the searches run.
  void finish() {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < at_.size(); ++i)
      if (const End* b = at_[i].best()) {
        order.push_back(i);
        LengthTrial trial{at_[i].len, model_.score(b->text), 0, 0, 0};
        for (const End& e : at_[i].ends)
          if (e.ran) ++trial.restarts, trial.agreeing += differing_share(e.text, b->text) <= kNearShare;
        result_.lengths.push_back(trial);
      }
    if (order.empty()) return;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return merit(a) > merit(b); });
    const AtLength& top = at_[order.front()];
    const End& best = *top.best();

    // Agreement of the starts at the best's length, and its lead over one farther away.
    std::optional<std::int64_t> runner_up;
    for (const End& e : top.ends) {
      if (!e.ran) continue;
      ++result_.restarts;
      if (differing_share(e.text, best.text) <= kNearShare) ++result_.agreeing;
      else if (!runner_up || e.sum > *runner_up) runner_up = e.sum;
    }
    if (runner_up) result_.margin = double(best.sum - *runner_up) / kUnitsPerNat / windows_;

    // The candidates: every length's best by merit, every start's end, the best's nearest
    // neighbours (one key letter changed); different decipherments only.
    std::vector<std::pair<std::vector<int>, Letters>> pool;
    for (const std::size_t i : order) pool.push_back({reduced(at_[i].best()->key), at_[i].best()->text});
    if (options_.top > 1) {
      for (const std::size_t i : order)
        for (const End& e : at_[i].ends)
          if (e.ran) pool.push_back({reduced(e.key), e.text});
      Climb<0> near(model_, top.cols, best.key);
      struct Move {
        std::int64_t sum;
        int col, k;
      };
      std::vector<Move> moves;
      for (int col = 0; col < top.len; ++col)
        for (const int k : top.cols.choices)
          if (k != best.key[std::size_t(col)]) moves.push_back({near.sum_with(col, k), col, k});
      std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.sum > b.sum; });
      for (std::size_t m = 0; m < moves.size() && m < std::size_t(2 * options_.top); ++m) {
        std::vector<int> key = best.key;
        key[std::size_t(moves[m].col)] = moves[m].k;
        Climb<0> c(model_, top.cols, key);
        pool.push_back({reduced(key), c.text()});
      }
    }
    std::vector<Letters> shown;
    for (const auto& [key, text] : pool) {
      if (std::find(shown.begin(), shown.end(), text) != shown.end()) continue;
      const Candidate c = candidate(key, text);
      if (!result_.top.empty() && c.score > result_.top.front().score) continue;
      shown.push_back(text);
      result_.top.push_back(c);
    }
    std::stable_sort(result_.top.begin() + 1, result_.top.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    result_.top.resize(std::min(result_.top.size(), std::size_t(std::max(1, options_.top))));
    result_.best = result_.top.front();
  }

  const Model& model_;
  const Letters& sample_;
  const CipherKind kind_;
  const SolveOptions& options_;
  const int lo_, hi_;
  const Clock::time_point started_;
  SolveResult& result_;
  const bool autokey_;
  const double charge_;   // nats a key letter beyond the first
  const double windows_;  // the full-context windows of the sample
  const int full_starts_;
  std::vector<AtLength> at_;
  double planned_ = 1, done_ = 0, told_ = 0;
  int step_ = 0, steps_ = 0, last_len_ = 0;
  std::int64_t best_sum_ = INT64_MIN;
};

}  // namespace

bool is_straight(CipherKind kind) {
  const CipherRule& r = cipher_rule(kind);
  return !r.plain_keyed && !r.cipher_keyed;
}

std::vector<int> key_choices(CipherKind kind, int n) {
  const CipherRule& r = cipher_rule(kind);
  std::vector<int> out;
  const int step = r.rule == LetterRule::porta ? 2 : 1;
  for (int k = 0; k < (r.digit_key ? std::min(10, n) : n); k += step) out.push_back(k);
  return out;
}

int longest_straight_key(std::size_t letters) {
  return int(std::clamp<std::size_t>(letters / kMinColumnLetters, 1, kMaxFamilyKeyLen));
}

Letters decipher_straight(const Letters& cipher, CipherKind kind, const std::vector<int>& key, int n) {
  if (key.empty()) return cipher;
  const std::vector<int> p =
      decipher_letters(cipher_rule(kind), straight_tableau(n), key, std::vector<int>(cipher.begin(), cipher.end()));
  return Letters(p.begin(), p.end());
}

Letters encipher_straight(const Letters& plain, CipherKind kind, const std::vector<int>& key, int n) {
  if (key.empty()) return plain;
  const std::vector<int> c =
      encipher_letters(cipher_rule(kind), straight_tableau(n), key, std::vector<int>(plain.begin(), plain.end()));
  return Letters(c.begin(), c.end());
}

SolveResult solve_straight(const Model& model, const Letters& cipher, CipherKind kind,
                           const SolveOptions& options) {
  const auto started = Clock::now();
  SolveResult result;
  const Letters sample(cipher.begin(), cipher.begin() + long(std::min(cipher.size(), kMaxSampleLetters)));
  result.letters_used = sample.size();
  result.ic = periodic_ic(sample);

  const int n = model.alphabet_size();
  int lo = std::max(1, options.min_key_len), hi = std::min(kMaxFamilyKeyLen, options.max_key_len);
  bool bad = model.empty() || model.word_breaks() || !is_straight(kind) || (options.alphabet && *options.alphabet != straight_alphabet(n));
  // A rule that does not fit the alphabet (Porta's paired halves on an odd n).
  bad = bad || (cipher_rule(kind).even_alphabet && n % 2 != 0);
  if (options.key) {
    lo = hi = int(options.key->size());
    const int letters = cipher_rule(kind).digit_key ? std::min(10, n) : n;
    for (const int k : *options.key) bad = bad || k < 0 || k >= letters;
  }
  bad = bad || lo < 1 || lo > hi || hi > kMaxFamilyKeyLen;
  for (const std::uint8_t l : sample) bad = bad || l >= n;
  if (bad) {
    result.status = SolveStatus::bad_options;
    return result;
  }
  if (sample.size() < kMinLetters) {
    result.status = SolveStatus::too_short;
    return result;
  }

  if (options.key) {
    // Only decipher and score.
    const Letters plain = decipher_straight(sample, kind, *options.key, n);
    Candidate c;
    c.cipher = kind;
    c.letters = n;
    c.key = *options.key;
    c.key_len = lo;
    c.alphabet = c.plain_alphabet = straight_alphabet(n);
    c.score = model.score(plain);
    result.best = c;
    result.top = {c};
    result.lengths.push_back({lo, c.score, 1, 1, 0});
    result.restarts = result.agreeing = 1;
    const double windows = double(std::max<std::size_t>(1, sample.size() - (kOrder - 1)));
    result.course.push_back(double(model.full_context_sum(plain)) / kUnitsPerNat / windows);
    if (options.progress) options.progress({lo, 1, 1, false, result.course.back(), 0, 1.0});
  } else {
    // The longest key the text supports; a range wholly beyond it is searched at its shortest.
    hi = std::max(lo, std::min(hi, longest_straight_key(sample.size())));
    Solving(model, sample, kind, options, lo, hi, started, result).run();
  }
  if (options.stop && options.stop->load()) result.status = SolveStatus::stopped;
  if (result.top.empty()) return result;
  result.degenerate = degeneracy(model, sample, result.ic, result.best.score);
  result.elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  return result;
}

}  // namespace morvane::ngram
