// Two ways of doing one thing, timed pair by pair, which goes first alternating:
// both sides of a ratio then run under the same load, and the median of the
// pairs' ratios holds when the machine's speed drifts between two separate
// benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zk::bench {

// The median over the state's iterations of timeA() / timeB(), each returning
// the time it took; 0 when nothing was timed.
template <typename A, typename B>
double medianRatioInTurn(benchmark::State& state, A&& timeA, B&& timeB) {
  std::vector<double> ratios;
  bool aFirst = true;
  for (auto _ : state) {
    double a = 0;
    double b = 0;
    if (aFirst) {
      a = timeA();
      b = timeB();
    } else {
      b = timeB();
      a = timeA();
    }
    aFirst = !aFirst;
    ratios.push_back(a / b);
  }
  if (ratios.empty()) return 0;
  const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
  std::nth_element(ratios.begin(), middle, ratios.end());
  return *middle;
}

}  // namespace zk::bench
