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

// The medians over the state's iterations of timeA() / timeB() and of each
// side alone, each call returning the time it took; zeros when nothing was
// timed.
struct InTurn {
  double ratio = 0;
  double medianA = 0;
  double medianB = 0;
};

inline double medianOf(std::vector<double>& values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

template <typename A, typename B>
InTurn timedInTurn(benchmark::State& state, A&& timeA, B&& timeB) {
  std::vector<double> ratios;
  std::vector<double> as;
  std::vector<double> bs;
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
    as.push_back(a);
    bs.push_back(b);
  }
  return InTurn{medianOf(ratios), medianOf(as), medianOf(bs)};
}

}  // namespace zk::bench
