// The Hungarian method with potentials on rows and columns, as a shortest augmenting
// path from each row in turn.
#include "ngram/assignment.h"

#include <limits>
#include <vector>

namespace morvane::ngram {

std::array<int, kLetters> best_assignment(const Matrix32& gain, double* total) {
  constexpr int n = kLetters;
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Minimises cost = -gain; rows and columns are 1-based, 0 is the sentinel.
  std::array<double, n + 1> u{}, v{}, way_min{};
  std::array<int, n + 1> match{}, way{};  // match[col] = row
  for (int i = 1; i <= n; ++i) {
    match[0] = i;
    int j0 = 0;
    way_min.fill(inf);
    std::array<bool, n + 1> used{};
    do {
      used[j0] = true;
      const int i0 = match[j0];
      double delta = inf;
      int j1 = 0;
      for (int j = 1; j <= n; ++j) {
        if (used[j]) continue;
        const double cur = -gain[i0 - 1][j - 1] - u[i0] - v[j];
        if (cur < way_min[j]) {
          way_min[j] = cur;
          way[j] = j0;
        }
        if (way_min[j] < delta) {
          delta = way_min[j];
          j1 = j;
        }
      }
      for (int j = 0; j <= n; ++j) {
        if (used[j]) {
          u[match[j]] += delta;
          v[j] -= delta;
        } else {
          way_min[j] -= delta;
        }
      }
      j0 = j1;
    } while (match[j0] != 0);
    do {
      const int j1 = way[j0];
      match[j0] = match[j1];
      j0 = j1;
    } while (j0);
  }
  std::array<int, kLetters> out{};
  double sum = 0;
  for (int j = 1; j <= n; ++j) {
    out[match[j] - 1] = j - 1;
    sum += gain[match[j] - 1][j - 1];
  }
  if (total) *total = sum;
  return out;
}

}  // namespace morvane::ngram
