// The minimum and median of a benchmark's runs: the minimum is the cost
// with nothing else in the way, the median what a user typically meets.
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

struct Spread {
  double min = 0;
  double median = 0;
};

inline Spread SpreadOf(std::vector<double> runs) {
  if (runs.empty()) return {};
  std::sort(runs.begin(), runs.end());
  const std::size_t n = runs.size();
  return {runs.front(), n % 2 == 1 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2};
}

}  // namespace bench
