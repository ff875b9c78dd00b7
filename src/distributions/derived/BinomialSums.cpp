#include "distributions/derived/BinomialSums.hpp"

#include <cmath>

namespace kestrum {

void FillLnBinomCoefs(int n, std::vector<Real>& out) {
  out.assign(static_cast<std::size_t>(n < 0 ? 0 : n) + 1, 0);
  if (n <= 0) return;
  // C(n, j) by the running product (n - j + 1)/j, folded into the logarithm
  // before it can overflow; the upper half mirrors the lower.
  constexpr Real kFoldAbove = 1e4800L;
  Real folded = 0;
  Real prod = 1;
  for (int j = 1; j <= n / 2; ++j) {
    prod *= static_cast<Real>(n - j + 1) / j;
    if (prod > kFoldAbove) {
      folded += std::log(prod);
      prod = 1;
    }
    out[static_cast<std::size_t>(j)] = folded + std::log(prod);
  }
  for (int j = n / 2 + 1; j <= n; ++j) out[static_cast<std::size_t>(j)] = out[static_cast<std::size_t>(n - j)];
}

namespace {

// Sum of the terms j = from, from + step, ... while 0 <= j <= n, starting
// from the term at from (given as t) and going away from the mode, where each
// term is smaller than the one before. ratio(j) is term(j + step)/term(j).
template <class Ratio>
Real SumOutwards(Real t, int from, int step, int n, Ratio ratio) {
  // The terms beyond a stop are below t*r/(1 - r) with r the current ratio,
  // since the ratios only shrink further out.
  constexpr Real kNegligible = 1e-22L;
  Real sum = 0;
  for (int j = from; j >= 0 && j <= n; j += step) {
    sum += t;
    const Real r = ratio(j);
    t *= r;
    if (t == 0) break;
    if (r < 1 && t * r < kNegligible * sum * (1 - r)) {
      sum += t;
      break;
    }
  }
  return sum;
}

}  // namespace

BinomialTails BinomialTailsAt(std::span<const Real> lnC, int n, int k, Real p) {
  if (k <= 0) return {1, 0};
  if (k > n) return {0, 1};
  if (!(p > 0)) return {0, 1};
  if (!(p < 1)) return {1, 0};
  const Real lnP = std::log(p);
  const Real lnQ = std::log1p(-p);
  const Real odds = p / (1 - p);
  // The mode of the binomial is floor((n + 1) p).
  const Real mode = std::floor((n + 1) * p);
  if (mode >= k) {
    // The mode lies in the upper part: the lower tail j = k-1 .. 0 is small
    // and its terms fall from j = k - 1 downwards.
    const int j0 = k - 1;
    const Real t0 = std::exp(LnBinomTerm(lnC[static_cast<std::size_t>(j0)], j0, n, lnP, lnQ));
    const Real lower = SumOutwards(t0, j0, -1, n, [&](int j) { return j / ((n - j + 1) * odds); });
    return {1 - lower, lower};
  }
  const Real t0 = std::exp(LnBinomTerm(lnC[static_cast<std::size_t>(k)], k, n, lnP, lnQ));
  const Real upper = SumOutwards(t0, k, 1, n, [&](int j) { return (n - j) * odds / (j + 1); });
  return {upper, 1 - upper};
}

}  // namespace kestrum
