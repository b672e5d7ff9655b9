// Jonker-Volgenant on the costs -gain: column reduction, reduction transfer, two rounds of
// augmenting row reduction, then a shortest augmenting path for each row still free.
#include "ngram/assignment.h"

#include <climits>

namespace morvane::ngram {
namespace {

// The assignment of the first n rows and columns of a square matrix of at most
// kMaxAlphabet rows.
// N: the size fixed at compile time (kLetters, whose loops the compiler unrolls), or 0 for
// n given at run time.
template <int N, typename Matrix>
std::array<int, kMaxAlphabet> assign(const Matrix& gain, const int letters, std::int64_t* total) {
  const int n = N ? N : letters;
  constexpr int m = N ? N : kMaxAlphabet;
  constexpr std::int32_t inf = INT32_MAX / 4;
  std::int32_t cost[m][m];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) cost[i][j] = -gain[i][j];
  int rowsol[m], colsol[m], free_rows[m], collist[m], matches[m] = {}, pred[m];
  std::int32_t v[m], d[m];

  for (int j = n - 1; j >= 0; --j) {
    std::int32_t lowest = cost[0][j];
    int imin = 0;
    for (int i = 1; i < n; ++i)
      if (cost[i][j] < lowest) {
        lowest = cost[i][j];
        imin = i;
      }
    v[j] = lowest;
    if (++matches[imin] == 1) {
      rowsol[imin] = j;
      colsol[j] = imin;
    } else {
      colsol[j] = -1;
    }
  }
  int free_count = 0;
  for (int i = 0; i < n; ++i) {
    if (matches[i] == 0) {
      free_rows[free_count++] = i;
    } else if (matches[i] == 1) {
      const int j1 = rowsol[i];
      std::int32_t lowest = inf;
      for (int j = 0; j < n; ++j)
        if (j != j1 && cost[i][j] - v[j] < lowest) lowest = cost[i][j] - v[j];
      v[j1] -= lowest;
    }
  }
  for (int round = 0; round < 2; ++round) {
    int k = 0;
    const int previous = free_count;
    free_count = 0;
    while (k < previous) {
      const int i = free_rows[k++];
      std::int32_t umin = cost[i][0] - v[0], usub = inf;
      int j1 = 0, j2 = 0;
      for (int j = 1; j < n; ++j) {
        const std::int32_t h = cost[i][j] - v[j];
        if (h < usub) {
          if (h >= umin) {
            usub = h;
            j2 = j;
          } else {
            usub = umin;
            umin = h;
            j2 = j1;
            j1 = j;
          }
        }
      }
      int i0 = colsol[j1];
      if (umin < usub) {
        v[j1] -= usub - umin;
      } else if (i0 >= 0) {
        j1 = j2;
        i0 = colsol[j2];
      }
      rowsol[i] = j1;
      colsol[j1] = i;
      if (i0 >= 0) {
        if (umin < usub)
          free_rows[--k] = i0;
        else
          free_rows[free_count++] = i0;
      }
    }
  }
  for (int f = 0; f < free_count; ++f) {
    const int start = free_rows[f];
    int end = -1, last = 0, low = 0, up = 0;
    std::int32_t lowest = 0;
    for (int j = 0; j < n; ++j) {
      d[j] = cost[start][j] - v[j];
      pred[j] = start;
      collist[j] = j;
    }
    bool found = false;
    do {
      if (up == low) {
        last = low - 1;
        lowest = d[collist[up++]];
        for (int k = up; k < n; ++k) {
          const int j = collist[k];
          const std::int32_t h = d[j];
          if (h <= lowest) {
            if (h < lowest) {
              up = low;
              lowest = h;
            }
            collist[k] = collist[up];
            collist[up++] = j;
          }
        }
        for (int k = low; k < up; ++k)
          if (colsol[collist[k]] < 0) {
            end = collist[k];
            found = true;
            break;
          }
      }
      if (!found) {
        const int j1 = collist[low++];
        const int i = colsol[j1];
        const std::int32_t h = cost[i][j1] - v[j1] - lowest;
        for (int k = up; k < n; ++k) {
          const int j = collist[k];
          const std::int32_t v2 = cost[i][j] - v[j] - h;
          if (v2 < d[j]) {
            pred[j] = i;
            if (v2 == lowest) {
              if (colsol[j] < 0) {
                end = j;
                found = true;
                break;
              }
              collist[k] = collist[up];
              collist[up++] = j;
            }
            d[j] = v2;
          }
        }
      }
    } while (!found);
    for (int k = 0; k <= last; ++k) {
      const int j1 = collist[k];
      v[j1] += d[j1] - lowest;
    }
    int i;
    do {
      i = pred[end];
      colsol[end] = i;
      const int j1 = end;
      end = rowsol[i];
      rowsol[i] = j1;
    } while (i != start);
  }
  std::array<int, kMaxAlphabet> out{};
  std::int64_t sum = 0;
  for (int i = 0; i < n; ++i) {
    out[i] = rowsol[i];
    sum += gain[i][rowsol[i]];
  }
  if (total) *total = sum;
  return out;
}

}  // namespace

std::array<int, kLetters> best_assignment(const Gain32& gain, std::int64_t* total) {
  const std::array<int, kMaxAlphabet> a = assign<kLetters>(gain, kLetters, total);
  std::array<int, kLetters> out{};
  for (int i = 0; i < kLetters; ++i) out[std::size_t(i)] = a[std::size_t(i)];
  return out;
}

std::array<int, kMaxAlphabet> best_assignment(const Gain& gain, int n, std::int64_t* total) {
  return n == kLetters ? assign<kLetters>(gain, n, total) : assign<0>(gain, n, total);
}

}  // namespace morvane::ngram
