// The cipher of a ciphertext: each kind to its solver, the unnamed tried cheapest first,
// and every result written in the simplest form that deciphers alike.
#include "ngram/family.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "ngram/keyword_search.h"
#include "ngram/quagmire.h"
#include "ngram/straight.h"

namespace morvane::ngram {
namespace {

// x mod n for any x.
int modulo(int x, int n) { return ((x % n) + n) % n; }

// The turn r of an alphabet of n letters that is the straight one turned: a[q] = q + r
// for every q.
std::optional<int> turn_of(const Alphabet& a, int n) {
  const int r = modulo(a[0], n);
  for (int q = 0; q < n; ++q)
    if (a[static_cast<std::size_t>(q)] != modulo(q + r, n)) return std::nullopt;
  return r;
}

// The r of an alphabet that is the straight one backwards and turned: a[q] = r - q.
std::optional<int> reversal_of(const Alphabet& a, int n) {
  const int r = modulo(a[0], n);
  for (int q = 0; q < n; ++q)
    if (a[static_cast<std::size_t>(q)] != modulo(r - q, n)) return std::nullopt;
  return r;
}

// The t for which b is a turned: b[i] = a[i + t] for every i.
std::optional<int> turn_between(const Alphabet& a, const Alphabet& b, int n) {
  int t = 0;
  while (t < n && a[static_cast<std::size_t>(t)] != b[0]) ++t;
  if (t == n) return std::nullopt;
  for (int i = 0; i < n; ++i)
    if (b[static_cast<std::size_t>(i)] != a[static_cast<std::size_t>(modulo(i + t, n))]) return std::nullopt;
  return t;
}

// The alphabet read from position `origin` backwards: out[q] = a[origin - q].
Alphabet read_back(const Alphabet& a, int origin, int n) {
  Alphabet out{};
  for (int q = 0; q < n; ++q) out[static_cast<std::size_t>(q)] = a[static_cast<std::size_t>(modulo(origin - q, n))];
  return out;
}

Candidate rewritten(const Candidate& c, CipherKind kind, int sign, int add, const Alphabet& plain,
                    const Alphabet& cipher) {
  Candidate out = c;
  out.cipher = kind;
  out.plain_alphabet = plain;
  out.alphabet = cipher;
  for (int& k : out.key) k = modulo(sign * k + add, c.letters);
  return out;
}

bool adds(CipherKind kind) {
  switch (kind) {
    case CipherKind::vigenere:
    case CipherKind::quagmire1:
    case CipherKind::quagmire2:
    case CipherKind::quagmire3:
    case CipherKind::quagmire4: return true;
    default: return false;
  }
}

}  // namespace

Candidate simplest_form(const Candidate& c) {
  if (!adds(c.cipher)) return c;
  // C = Kc[pos_Kp(P) + k]; every case below rewrites that equation.
  const Alphabet& kp = c.plain_alphabet;
  const Alphabet& kc = c.alphabet;
  const int n = c.letters;
  const Alphabet straight = straight_alphabet(n);
  const auto rp = turn_of(kp, n), rc = turn_of(kc, n), bp = reversal_of(kp, n), bc = reversal_of(kc, n);
  if (rp && rc) return rewritten(c, CipherKind::vigenere, 1, *rc - *rp, straight, straight);
  if (bp && rc) return rewritten(c, CipherKind::beaufort, 1, *bp + *rc, straight, straight);
  if (rp && bc) return rewritten(c, CipherKind::beaufort, -1, *bc + *rp, straight, straight);
  if (bp && bc) return rewritten(c, CipherKind::vigenere, -1, *bc - *bp, straight, straight);
  if (rp) return rewritten(c, CipherKind::quagmire2, 1, -*rp, straight, kc);
  if (bp) return rewritten(c, CipherKind::quagmire2, -1, 0, straight, read_back(kc, *bp, n));
  if (rc) return rewritten(c, CipherKind::quagmire1, 1, *rc, kp, straight);
  if (bc) return rewritten(c, CipherKind::quagmire1, -1, 0, read_back(kp, *bc, n), straight);
  if (c.cipher == CipherKind::quagmire4)
    if (const auto t = turn_between(kp, kc, n)) return rewritten(c, CipherKind::quagmire3, 1, *t, kp, kp);
  return c;
}

namespace {

// The alphabet's first n positions as a letter order; nothing unless they are the n letters.
std::optional<LetterOrder> order_of(const Alphabet& a, int n) {
  if (n < 2 || n > kMaxAlphabet) return std::nullopt;
  return LetterOrder::of(std::vector<int>(a.begin(), a.begin() + n));
}

}  // namespace

Tableau tableau_of(const Candidate& c) {
  return {*order_of(c.plain_alphabet, c.letters), *order_of(c.alphabet, c.letters)};
}

Letters decipher_candidate(const Candidate& c, const Letters& cipher) {
  if (!order_of(c.plain_alphabet, c.letters) || !order_of(c.alphabet, c.letters)) return Letters(cipher.size(), 0);
  const std::vector<int> in(cipher.begin(), cipher.end());
  const std::vector<int> key = c.key.empty() ? std::vector<int>{0} : c.key;
  const std::vector<int> out = decipher_letters(cipher_rule(c.cipher), tableau_of(c), key, in);
  return Letters(out.begin(), out.end());
}

std::vector<CipherKind> auto_order() {
  return {CipherKind::gronsfeld, CipherKind::vigenere,         CipherKind::beaufort,
          CipherKind::porta,     CipherKind::vigenere_autokey, CipherKind::beaufort_autokey,
          CipherKind::quagmire2, CipherKind::quagmire1,        CipherKind::quagmire2,
          CipherKind::quagmire3};
}

namespace {

// Texts up to this many letters get the keyword alphabets tried when the free search
// confirms nothing: longer ones are broken by the free search, or not by this.
constexpr std::size_t kKeywordLetters = 600;
// The key lengths tried with keyword alphabets: the likeliest by the periodic index of
// coincidence.
constexpr std::size_t kKeywordLengths = 4;

}  // namespace

// The keyword alphabets of the dictionaries' words, built once for all the ciphers of a run.
struct WordAlphabets {
  // The alphabets of n letters (the model's) of the words of options.key_words.
  const std::vector<Alphabet>& get(const SolveOptions& options, int n) {
    if (!built) {
      std::vector<std::vector<int>> words;
      for (int len = 2; len <= kMaxKeyLen; ++len)
        for (std::vector<int>& w : options.key_words(len)) words.push_back(std::move(w));
      alphabets = keyword_alphabets(words, n);
      built = true;
    }
    return alphabets;
  }
  bool built = false;
  std::vector<Alphabet> alphabets;
};

namespace {

// The search over keyword alphabets, as a result of its own; nothing when it found none.
std::optional<SolveResult> keyword_attempt(const Model& model, const Letters& cipher, CipherKind kind,
                                           const SolveResult& free, const SolveOptions& options,
                                           WordAlphabets& words) {
  const Letters sample(cipher.begin(), cipher.begin() + std::ptrdiff_t(std::min(cipher.size(), kMaxSampleLetters)));
  KeywordSearchOptions k;
  k.cipher = kind;
  k.threads = options.threads;
  k.effort = options.effort;
  k.stop = options.stop;
  if (options.key) {
    k.lengths = {int(options.key->size())};
  } else {
    std::vector<int> all;
    for (int l = std::max(1, options.min_key_len); l <= std::min(kMaxKeyLen, options.max_key_len); ++l) all.push_back(l);
    std::stable_sort(all.begin(), all.end(),
                     [&](int a, int b) { return free.ic[std::size_t(a - 1)].mean > free.ic[std::size_t(b - 1)].mean; });
    if (all.size() > kKeywordLengths) all.resize(kKeywordLengths);
    k.lengths = all;
  }
  const auto start = std::chrono::steady_clock::now();
  KeywordSearchResult found = search_keyword_alphabets(model, sample, words.get(options, model.alphabet_size()), k);
  if (!found.found) return std::nullopt;
  if (options.key) found.best.key = *options.key;  // the key stays as given
  SolveResult r = keyword_solve_result(found, sample.size());
  r.status = options.stop && options.stop->load() ? SolveStatus::stopped : SolveStatus::ok;
  r.ic = free.ic;
  r.lengths = free.lengths;
  r.course = free.course;
  r.degenerate = degeneracy(model, sample, free.ic, found.best.score);
  r.elapsed = free.elapsed + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

// A Quagmire of one keyed alphabet: the free search, then, for a short text it does not
// confirm, the alphabets built from the dictionary's words.
SolveResult solve_one_keyed(const Model& model, const Letters& cipher, CipherKind kind, const SolveOptions& options,
                            WordAlphabets& words, Search search) {
  if (search == Search::words) {
    SolveResult none;
    none.ic = periodic_ic(Letters(cipher.begin(), cipher.begin() + std::ptrdiff_t(std::min(cipher.size(), kMaxSampleLetters))));
    none.letters_used = std::min(cipher.size(), kMaxSampleLetters);
    if (none.letters_used < kMinLetters) {
      none.status = SolveStatus::too_short;
      return none;
    }
    if (none.letters_used <= kKeywordLetters && options.key_words && !options.alphabet)
      if (std::optional<SolveResult> found = keyword_attempt(model, cipher, kind, none, options, words))
        return *std::move(found);
    none.best.cipher = kind;
    none.best.letters = model.alphabet_size();
    none.best.alphabet = none.best.plain_alphabet = straight_alphabet(none.best.letters);
    return none;
  }
  if (kind == CipherKind::quagmire3 && search == Search::whole) {
    // Its keyword alphabets first: they break it far more often than its free search.
    SolveResult words_found = solve_one_keyed(model, cipher, kind, options, words, Search::words);
    if (words_found.best.key_len > 0 && judge(model, words_found, options).confirmed) return words_found;
    SolveResult free = solve_quagmire(model, cipher, kind, options);
    if (words_found.best.key_len > 0 && judge(model, words_found, options).share_right > judge(model, free, options).share_right)
      return words_found;
    return free;
  }
  SolveResult free =
      kind == CipherKind::quagmire2 ? solve(model, cipher, options) : solve_quagmire(model, cipher, kind, options);
  if (search == Search::free) return free;
  const bool eligible = free.status == SolveStatus::ok && free.degenerate == Degeneracy::none && !options.alphabet &&
                        options.key_words && free.letters_used <= kKeywordLetters;
  if (!eligible) return free;
  const Verdict v = judge(model, free, options);
  if (v.confirmed) return free;
  std::optional<SolveResult> found = keyword_attempt(model, cipher, kind, free, options, words);
  if (!found) return free;
  const Verdict w = judge(model, *found, options);
  if (w.confirmed || w.share_right > v.share_right) return *std::move(found);
  return free;
}

}  // namespace

SolveResult solve_as(const Model& model, const Letters& cipher, CipherKind kind, const SolveOptions& options) {
  WordAlphabets words;
  return solve_as(model, cipher, kind, options, words, Search::whole);
}

SolveResult solve_as(const Model& model, const Letters& cipher, CipherKind kind, const SolveOptions& options,
                     WordAlphabets& words, Search search) {
  switch (kind) {
    case CipherKind::quagmire1:
    case CipherKind::quagmire2:
    case CipherKind::quagmire3: return solve_one_keyed(model, cipher, kind, options, words, search);
    case CipherKind::quagmire4: return solve_quagmire(model, cipher, kind, options);
    default: return solve_straight(model, cipher, kind, options);
  }
}

namespace {

// How much of an unnamed search each cipher's search is planned to take.
double planned_share(CipherKind kind) {
  switch (kind) {
    case CipherKind::quagmire2: return 0.3;
    case CipherKind::quagmire1:
    case CipherKind::quagmire3:
    case CipherKind::quagmire4: return 0.2;
    default: return 0.05 / 6;
  }
}

// The ciphers an unnamed search may try with these options: a given alphabet (whole or in
// part) is the ciphertext alphabet of today's cipher, cribs steer its search, and a key of
// letters beyond 9 is no Gronsfeld key.
std::vector<CipherKind> order_for(const SolveOptions& options, int n) {
  // Cribs and a partial alphabet steer today's cipher's search alone.
  if (options.alphabet || options.known_alphabet || !options.cribs.empty()) return {CipherKind::quagmire2};
  std::vector<CipherKind> order = auto_order();
  // A cipher whose rule does not fit the alphabet (Porta on an odd number of letters).
  std::erase_if(order, [n](CipherKind k) { return cipher_rule(k).even_alphabet && n % 2 != 0; });
  if (options.key && std::any_of(options.key->begin(), options.key->end(), [](int k) { return k > 9; }))
    order.erase(std::remove(order.begin(), order.end(), CipherKind::gronsfeld), order.end());
  if (options.key && int(options.key->size()) > kMaxKeyLen) {
    // The mixed-alphabet searches stop at kMaxKeyLen letters of key.
    std::erase_if(order, [](CipherKind k) { return cipher_rule(k).plain_keyed || cipher_rule(k).cipher_keyed; });
  }
  return order;
}

FamilyResult finished(SolveResult r, CipherKind searched, std::vector<CipherTrial> tried, const Model& model,
                      const SolveOptions& options) {
  FamilyResult out;
  out.verdict = judge(model, r, options);
  r.best = simplest_form(r.best);
  for (Candidate& c : r.top) c = simplest_form(c);
  out.result = std::move(r);
  out.searched_as = searched;
  out.tried = std::move(tried);
  return out;
}

}  // namespace

std::size_t shown_answer(const std::vector<SearchAnswer>& answers) {
  // Such a search's wrong answers score no higher than today's cipher's, while estimates
  // across ciphers do not compare: a small search space clears its lower bar more easily.
  // (By the estimates, an English Quagmire III that its keyword search broke, unconfirmed
  // at -2.4 nats a letter, lost to today's cipher's wrong answer at -3.9.) A straight
  // cipher's key of 50 letters on 300 fits wrong letters far better than any of them.
  auto better = [&](std::size_t i, std::size_t than) {
    const SolveResult &a = *answers[i].result, &b = *answers[than].result;
    const bool a_free = a.best.key_len <= kMaxKeyLen, b_free = b.best.key_len <= kMaxKeyLen;
    if (a_free != b_free) return a_free;
    return a.best.score > b.best.score ||
           (a.best.score == b.best.score && answers[i].kind == CipherKind::quagmire2 &&
            answers[than].kind != CipherKind::quagmire2);
  };
  std::optional<std::size_t> scored;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i].confirmed) return i;
    if (answers[i].result->best.key_len > 0 && (!scored || better(i, *scored))) scored = i;
  }
  return scored.value_or(0);
}

FamilyResult solve_family(const Model& model, const Letters& cipher, std::optional<CipherKind> kind,
                          const SolveOptions& options) {
  if (kind) {
    SolveOptions o = options;
    if (cipher_rule(*kind).plain_keyed || cipher_rule(*kind).cipher_keyed)
      o.max_key_len = std::min(o.max_key_len, kMaxKeyLen);
    WordAlphabets words;
    SolveResult r = solve_as(model, cipher, *kind, o, words, Search::whole);
    CipherTrial t{*kind, r.best.score, false, r.elapsed};
    t.confirmed = judge(model, r, o).confirmed;
    return finished(std::move(r), *kind, {t}, model, o);
  }

  const std::vector<CipherKind> order = order_for(options, model.alphabet_size());
  double planned = 0;
  for (CipherKind k : order) planned += planned_share(k);

  struct Tried {
    SolveResult result;
    Verdict verdict;
    CipherKind kind;
  };
  std::vector<Tried> done;
  std::vector<CipherTrial> trials;
  WordAlphabets words;
  double base = 0, offset = 0, best_score = 0;
  int step_offset = 0, stage_steps = 0;
  bool any_best = false;
  const auto start = std::chrono::steady_clock::now();
  for (CipherKind k : order) {
    SolveOptions o = options;
    if (cipher_rule(k).plain_keyed || cipher_rule(k).cipher_keyed) {
      // The searches of keyed alphabets look at keys of up to kMaxKeyLen letters.
      if (options.min_key_len > kMaxKeyLen) continue;
      o.max_key_len = std::min(o.max_key_len, kMaxKeyLen);
    }
    const double share = planned_share(k) / planned;
    stage_steps = 0;
    const bool straight = !cipher_rule(k).plain_keyed && !cipher_rule(k).cipher_keyed;
    if (options.progress)
      o.progress = [&, share, straight](const Progress& p) {
        Progress q = p;
        // The searches of every cipher numbered as one run; the ciphers of straight
        // alphabets run through their lengths in milliseconds, shown by time alone.
        if (straight) {
          q.key_len = 0;
        } else {
          stage_steps = std::max(stage_steps, p.steps);
          q.step = step_offset + p.step;
          q.steps = step_offset + p.steps;
        }
        q.done = std::min(1.0, base + share * p.done);
        q.elapsed = offset + p.elapsed;
        if (p.best_score != 0 && (!any_best || p.best_score > best_score)) {
          best_score = p.best_score;
          any_best = true;
        }
        q.best_score = any_best ? best_score : 0;
        options.progress(q);
      };
    // Quagmire I and II's first pass by the free search, II's second and III's only one by
    // the keyword alphabets.
    const bool second = k == CipherKind::quagmire2 &&
                        std::any_of(done.begin(), done.end(), [](const Tried& t) { return t.kind == CipherKind::quagmire2; });
    const Search search = k == CipherKind::quagmire3 || second ? Search::words
                          : k == CipherKind::quagmire1 || k == CipherKind::quagmire2 ? Search::free
                                                                                       : Search::whole;
    SolveResult r = solve_as(model, cipher, k, o, words, search);
    base += share;
    step_offset += stage_steps;
    offset = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.status == SolveStatus::too_short || r.status == SolveStatus::bad_options)
      return finished(std::move(r), k, std::move(trials), model, options);
    Verdict v = judge(model, r, options);
    trials.push_back({k, r.best.score, v.confirmed, r.elapsed});
    if (r.best.key_len == 0 && r.status == SolveStatus::ok) continue;  // nothing found to weigh
    const bool stop = v.confirmed || r.degenerate != Degeneracy::none || r.status == SolveStatus::stopped;
    done.push_back({std::move(r), v, k});
    if (stop) break;
  }
  std::vector<SearchAnswer> answers;
  for (const Tried& t : done) answers.push_back({&t.result, t.verdict.confirmed, t.kind});
  const std::size_t pick = shown_answer(answers);
  if (done.empty()) return finished(SolveResult{}, order.front(), std::move(trials), model, options);
  const bool stopped = done.back().result.status == SolveStatus::stopped;
  SolveResult r = std::move(done[pick].result);
  if (stopped) r.status = SolveStatus::stopped;
  r.elapsed = offset;
  return finished(std::move(r), done[pick].kind, std::move(trials), model, options);
}

}  // namespace morvane::ngram
