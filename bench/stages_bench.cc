// Fast forms of the analysis stages against their literal forms, on the same tallies:
// texts of Russian letters drawn with the standard frequencies, enciphered with a random
// key and alphabet, so that the column counts look like those of real ciphertext.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "analysis/findalpha.h"
#include "analysis/findkeylen.h"
#include "analysis/shift_table.h"
#include "analysis/tallies.h"
#include "dialogue/tallies.h"
#include "reference/reference.h"
#include "state.h"
#include "text/source.h"

namespace morvane {
namespace {

namespace ref = morvane::reference;

// Makes g.source a ciphertext of `letters` letters and builds the tallies for key_len.
void prepare(std::int64_t letters, int key_len) {
  reset_state();
  ref::reset_memory();
  std::mt19937_64 gen(20261216);
  std::discrete_distribution<int> letter(freq_table.begin(), freq_table.end());
  std::uniform_int_distribution<int> any(0, kLetters - 1);
  std::string text;
  std::vector<int> key(static_cast<std::size_t>(key_len));
  for (int& k : key) k = any(gen);
  for (std::int64_t n = 0; n < letters; ++n)
    text.push_back(static_cast<char>(0x80 + (letter(gen) + key[static_cast<std::size_t>(n % key_len)]) % kLetters));
  const std::string name = "/tmp/morvane-bench-" + std::to_string(letters) + ".txt";
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  text_open_read(g.source, name);
  g.letter_total = count_letters(g.source);
  g.key_len = key_len;
  g.key_buf.resize(static_cast<std::size_t>(key_len));
  for (int i = 0; i < key_len; ++i) g.key_buf[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x80 + key[static_cast<std::size_t>(i)]);
  build_tallies();
}

void shift_table_fast(benchmark::State& state) {
  prepare(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const LikelihoodTable t = prepare_likelihoods(g.col_tally, column_length(g.letter_total, g.key_len));
    benchmark::DoNotOptimize(shift_table_of(g.col_tally, t));
  }
}

void shift_table_literal(benchmark::State& state) {
  prepare(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    ref::memory.shift_cache = NormalisingCache{};
    ref::memory.posterior_a = ref::memory.posterior_b = NormalisingCache{};
    for (int i = 0; i + 1 < g.key_len; ++i)
      for (int j = i + 1; j < g.key_len; ++j)
        for (int s = 0; s < kLetters; ++s) benchmark::DoNotOptimize(ref::shift_prob(i, j, s));
  }
}

void pk_table_fast(benchmark::State& state) {
  prepare(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const LikelihoodTable t = prepare_likelihoods(g.col_tally, column_length(g.letter_total, g.key_len));
    benchmark::DoNotOptimize(pk_table_of(g.col_tally, g.key_buf, t));
  }
}

void pk_table_literal(benchmark::State& state) {
  prepare(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    ref::memory.position_cache = NormalisingCache{};
    for (int y = 0; y < kLetters; ++y)
      for (int a = 0; a < kLetters; ++a) benchmark::DoNotOptimize(ref::position_prob(a, y));
  }
}

void key_length_fast(benchmark::State& state) {
  prepare(state.range(0), 1);
  for (auto _ : state) benchmark::DoNotOptimize(count_all_columns(g.source));
}

void key_length_literal(benchmark::State& state) {
  prepare(state.range(0), 1);
  for (auto _ : state)
    for (int period = 1; period <= kMaxKeyLen; ++period)
      for (int offset = 0; offset < period; ++offset) {
        ref::count_column(period, offset);
        benchmark::DoNotOptimize(ref::column_ic(period, offset));
      }
}

void likelihoods(benchmark::State& state) {
  prepare(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(prepare_likelihoods(g.col_tally, column_length(g.letter_total, g.key_len)));
}

BENCHMARK(shift_table_fast)->Args({10'000, 15})->Args({10'000, 5})->Unit(benchmark::kMillisecond);
BENCHMARK(shift_table_literal)->Args({10'000, 15})->Args({10'000, 5})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(pk_table_fast)->Args({10'000, 15})->Args({100'000, 15})->Unit(benchmark::kMillisecond);
BENCHMARK(pk_table_literal)->Args({10'000, 15})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(key_length_fast)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(key_length_literal)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(likelihoods)->Args({1'000'000, 15})->Args({10'000'000, 15})->Args({1'000'000, 5})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
