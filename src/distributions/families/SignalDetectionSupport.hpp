// Pieces shared by the signal-detection families: the nonparametric
// sensitivity A' of a hit rate and a false-alarm rate, and the histogram of
// pair probabilities that stands for a value set too large to list.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "distributions/families/List.hpp"
#include "support/Real.hpp"

namespace kestrum {

// A' of hit rate h and false-alarm rate f: 0.5 - (f - h)(1 + f - h) / (4 f (1 - h))
// below the diagonal, 0.5 + (h - f)(1 + h - f) / (4 h (1 - f)) on or above
// it, and 0.5 when f = 1 or h = 0 there (where that ratio has no value).
inline Real APrimeOf(Real h, Real f) {
  if (h < f) return 0.5L - (f - h) * (1 + f - h) / (4 * f * (1 - h));
  if (f == 1 || h == 0) return 0.5L;
  return 0.5L + (h - f) * (1 + h - f) / (4 * h * (1 - f));
}

// The probability of the listed value x stands for: the list's (the nearest
// value's) inside its range, and beyond an end that of the end value when x
// lies within 0.4 of the spacing there (a value read back from a file with
// fewer digits may fall a little outside), else 0.
inline Real ListedProbability(ListRV& list, Real x) {
  const int32_t n = list.NValues;
  if (n < 1 || !(x == x)) return 0;
  const Real lo = list.Values[1];
  const Real hi = list.Values[static_cast<std::size_t>(n)];
  if (x < lo) {
    if (n < 2 || lo - x > 0.4L * (list.Values[2] - lo)) return 0;
    x = lo;
  } else if (x > hi) {
    if (n < 2 || x - hi > 0.4L * (hi - list.Values[static_cast<std::size_t>(n - 1)])) return 0;
    x = hi;
  }
  return list.PDF(x);
}

// Probabilities collected in equal bins on [Low, High]: bin i = 1..NBins
// holds the values from Low + (i - 1) w to Low + i w (w the bin width), the
// last bin its upper edge too. Its storage is kept from one use to the next.
class PairHistogram {
 public:
  static constexpr int32_t DefaultBins = 1000;

  int32_t NBins = 0;
  Real Low = 0;
  Real High = 0;
  Real Width = 0;

  // Empty bins on [lo, hi].
  void InitRange(Real lo, Real hi, int32_t nBins) {
    NBins = nBins;
    Low = lo;
    High = hi;
    Width = (hi - lo) / nBins;
    prob_.assign(static_cast<std::size_t>(nBins) + 1, 0);
  }
  // The bin holding x, 0 outside [Low, High].
  int32_t BinOf(Real x) const {
    if (!(x >= Low && x <= High)) return 0;
    if (!(Width > 0)) return 1;
    // Scaled by the range rather than divided by the rounded width, so that
    // a value on an edge (A' = 0.5 on [0, 1]) opens the bin above it.
    const auto i = static_cast<int32_t>(std::trunc((x - Low) / (High - Low) * NBins)) + 1;
    return std::min(NBins, i);
  }
  void Add(Real x, Real p) {
    if (const int32_t i = BinOf(x)) prob_[static_cast<std::size_t>(i)] += p;
  }
  Real Probability(int32_t i) const { return prob_[static_cast<std::size_t>(i)]; }
  Real Centre(int32_t i) const { return Low + (i - 0.5L) * Width; }

 private:
  std::vector<Real> prob_;  // [i] probability of bin i; [0] unused
};

}  // namespace kestrum
