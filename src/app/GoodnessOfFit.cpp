#include "app/GoodnessOfFit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "distributions/core/GenericRV.hpp"

namespace kestrum {

namespace {

void RemoveEdge(Real edges[], int at, int& b) {
  for (int k = at; k < b; ++k) edges[k] = edges[k + 1];
  --b;
}

Real Mass(GenericRV& rv, const Real edges[], int i) {
  return rv.CDF(edges[i]) - rv.CDF(edges[i - 1]);
}

__extension__ typedef unsigned __int128 OrderKey;

// An unsigned integer in the order of the extended reals: the sign and
// exponent word above the 64-bit mantissa, every bit flipped for a negative
// value so that a larger magnitude comes lower, and -0 read as +0. isNaN, when
// given, tells whether x is a NaN, whose key means nothing.
OrderKey KeyOf(const Real& x, bool* isNaN = nullptr) {
  uint64_t mantissa;
  uint16_t signAndExponent;
  std::memcpy(&mantissa, &x, sizeof mantissa);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&x) + sizeof mantissa,
              sizeof signAndExponent);
  const unsigned exponent = signAndExponent & 0x7FFFu;
  if (isNaN != nullptr) *isNaN = exponent == 0x7FFFu && (mantissa << 1) != 0;
  if (exponent == 0 && mantissa == 0) return OrderKey{0x8000u} << 64;  // either zero
  if ((signAndExponent & 0x8000u) != 0)
    return (OrderKey{static_cast<uint16_t>(~signAndExponent)} << 64) | ~mantissa;
  return (OrderKey{signAndExponent | 0x8000u} << 64) | mantissa;
}

Real Term(Real observed, Real expected) {
  if (expected > 0) return (observed - expected) * (observed - expected) / expected;
  if (observed > 0) return (observed * 1000) * (observed * 1000);
  return 0;
}

}  // namespace

int BuildGofBins(GenericRV& rv, int n, int b, bool equalInP, Real edges[], const Real x[]) {
  const Real lo = rv.GetLowerBound();
  const Real hi = rv.GetUpperBound();
  if (b < 1) b = static_cast<int>(std::nearbyint(std::sqrt(static_cast<Real>(n)) - 0.5L));
  if (b < 1) return b;
  if (!equalInP) {
    // Over the bounds alone most scores would fall into one or two bins.
    Real from = lo, to = hi;
    if (x != nullptr && n >= 1) {
      const auto [mn, mx] = std::minmax_element(x + 1, x + n + 1);
      from = std::clamp(*mn, lo, hi);
      to = std::clamp(*mx, lo, hi);
    }
    edges[0] = lo;
    edges[b] = hi;
    for (int i = 1; i < b; ++i) edges[i] = from + i * (to - from) / b;
  } else if (rv.Kind == RVKind::Continuous) {
    edges[0] = lo;
    edges[b] = hi;
    for (int i = 1; i < b; ++i) edges[i] = rv.InverseCDF(static_cast<Real>(i) / b);
  } else {
    // A discrete distribution has no more bins than values (a count of 0
    // means the family does not know its number of values).
    if (rv.NValues > 0 && b > rv.NValues) b = rv.NValues;
    edges[0] = lo;
    edges[b] = hi;
    for (int i = 1; i < b; ++i)
      edges[i] = rv.NearestLegal(rv.InverseCDF(static_cast<Real>(i) / b));
    // Equal quantiles give empty bins: keep each edge only above the previous.
    for (int j = 1; j <= b;) {
      if (rv.NearestLegal(edges[j]) > rv.NearestLegal(edges[j - 1]))
        ++j;
      else
        RemoveEdge(edges, j, b);
    }
  }
  // Merge a bin that expects (almost) nothing with the next one, and drop
  // such bins at the top.
  for (int i = 1; i < b;) {
    if (n * Mass(rv, edges, i) > 0.01L)
      ++i;
    else
      RemoveEdge(edges, i, b);
  }
  while (b >= 3 && n * Mass(rv, edges, b) < 0.01L) --b;
  return b;
}

void CountIntoBins(int n, const Real x[], int b, const Real edges[], Real props[]) {
  if (b < 1) return;
  for (int i = 1; i <= b; ++i) props[i] = 0;
  if (!std::is_sorted(edges + 1, edges + b + 1)) {
    for (int i = 1; i <= b; ++i)
      for (int j = 1; j <= n; ++j)
        if (x[j] <= edges[i] && (i == 1 || x[j] > edges[i - 1])) props[i] += 1;
  } else if (std::any_of(edges + 1, edges + b + 1, [](Real e) { return std::isnan(e); })) {
    for (int j = 1; j <= n; ++j) {
      const Real* top = std::lower_bound(edges + 1, edges + b + 1, x[j]);
      if (top != edges + b + 1) props[top - edges] += 1;
    }
  } else {
    // Score x belongs to bin 1 + (the number of upper edges below x); a
    // score above the last edge is counted in slot b + 1 and left out, and a
    // NaN score, below no edge, goes to bin 1 as in a plain search. The edges
    // are compared as integer keys in the order of the reals (an extended
    // load costs several micro-operations), first by the top 64 bits of the
    // keys: an edge whose top bits are below the score's lies below it, one
    // whose top bits are above lies above, and the few edges that share the
    // score's top bits, next in order, are then compared in full. Up to
    // MaxScannedBins bins the top bits are counted in two rounds of
    // independent comparisons: against the last edge of each block of
    // BlockBins edges, which finds the block, then against the edges of that
    // block (padded with keys above every real). More bins are searched by
    // halving, each step selecting rather than branching, since scores in
    // random order would mispredict every other step.
    constexpr std::size_t BlockBins = 8;
    constexpr int MaxScannedBins = 256;
    const std::size_t edgeCount = static_cast<std::size_t>(b);
    const std::size_t blocks = (edgeCount + BlockBins - 1) / BlockBins;
    std::vector<OrderKey> keys(edgeCount);
    std::vector<uint64_t> tops(blocks * BlockBins, UINT64_MAX);
    for (std::size_t i = 0; i < edgeCount; ++i) {
      keys[i] = KeyOf(edges[i + 1]);
      tops[i] = static_cast<uint64_t>(keys[i] >> 64 << 48 | (keys[i] & UINT64_MAX) >> 16);
    }
    std::vector<uint64_t> blockLast(blocks);
    for (std::size_t k = 0; k < blocks; ++k) blockLast[k] = tops[k * BlockBins + BlockBins - 1];
    std::vector<int> counts(edgeCount + 2, 0);
    const uint64_t* const top = tops.data();
    for (int j = 1; j <= n; ++j) {
      bool nan = false;
      const OrderKey v = KeyOf(x[j], &nan);
      const uint64_t vTop = static_cast<uint64_t>(v >> 64 << 48 | (v & UINT64_MAX) >> 16);
      std::size_t below = 0;
      if (b <= MaxScannedBins) {
        std::size_t block = 0;
        for (std::size_t k = 0; k < blocks; ++k) block += blockLast[k] < vTop;
        // Every edge of the blocks before lies below; with block == blocks,
        // all edges do.
        below = block * BlockBins;
        if (block < blocks)
          for (std::size_t t = 0; t < BlockBins; ++t) below += top[block * BlockBins + t] < vTop;
      } else {
        // The count lies in [below, below + len]; a product moves below.
        for (std::size_t len = edgeCount; len > 1;) {
          const std::size_t half = len / 2;
          below += static_cast<std::size_t>(top[below + half - 1] < vTop) * half;
          len -= half;
        }
        below += static_cast<std::size_t>(top[below] < vTop);
      }
      while (below < edgeCount && keys[below] < v) ++below;
      counts[nan ? 1 : below + 1] += 1;
    }
    for (int i = 1; i <= b; ++i) props[i] = counts[static_cast<std::size_t>(i)];
  }
  for (int i = 1; i <= b; ++i) props[i] /= n;
}

Real GofBinProbability(GenericRV& rv, int i, const Real edges[]) {
  return i == 1 ? rv.CDF(edges[1]) : Mass(rv, edges, i);
}

Real GofChiSquare(GenericRV& rv, int b, const Real edges[], const Real props[]) {
  Real s = 0, t = 0, below = 0;
  for (int i = 1; i <= b; ++i) {
    const Real c = rv.CDF(edges[i]);
    t += props[i];
    s += Term(props[i], c - below);  // bin 1: everything up to its upper edge
    below = c;
  }
  if (t < 1 - GofProportionSumTolerance) s += Term(1 - t, 1 - below);
  return s;
}

}  // namespace kestrum
