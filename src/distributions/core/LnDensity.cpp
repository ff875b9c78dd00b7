#include "distributions/core/LnDensity.hpp"

#include <algorithm>
#include <cmath>

#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

Real LnScoreTerm(const GenericRV& rv, Real x, Real a) {
  if (a < 0) RunAbort("Negative PDF obtained in LnLikelihood.");
  if (a == 0) {
    // Impossible observations cost more the farther outside the support
    // they lie, which steers a search back toward possible parameters.
    Real h = 1;
    if (x < rv.LowerBound) {
      h = (rv.LowerBound - x + 1) * 10;
    } else if (x > rv.UpperBound) {
      h = (x - rv.UpperBound + 1) * 10;
    }
    a = 1e-35L / h;
    if (a < SmallReal) a = SmallReal;
  }
  return std::log(a);
}

Real LnLikelihoodByPDF(GenericRV& rv, int32_t n, const Real x[]) {
  Real sum = 0;
  for (int32_t i = 1; i <= n; ++i) sum += LnScoreFromPDF(rv, x[i]);
  return sum;
}

Real GammaLikeLnLikelihood(GenericRV& rv, int32_t n, const Real x[], Real k, Real c, Real rate,
                           const FactorRange& range, Real upper) {
  // x Scale within [Lo, Hi] (Scale is a power of two, so the bounds on x are
  // exact), x below upper, and k - rate x within half the guard.
  Real lo = range.Lo / range.Scale;
  Real hi = std::min(range.Hi / range.Scale, std::nextafter(upper, Real{0}));
  lo = std::max(lo, (k - LnDensityGuard / 2) / rate);
  hi = std::min(hi, (k + LnDensityGuard / 2) / rate);
  const Real scale = range.Scale;
  Real sum = 0;
  int32_t count = 0;
  LnProduct product;
  for (int32_t i = 1; i <= n; ++i) {
    const Real xi = x[i];
    if (xi >= lo && xi <= hi) [[likely]] {
      sum += xi;
      product.Times(xi * scale);
      if (++count % ProductBatch == 0) product.Normalize();
    }
  }
  if (!product.Valid()) return LnLikelihoodByPDF(rv, n, x);
  Real total = static_cast<Real>(count) * k - rate * sum + c * product.Ln();
  if (count < n) {
    Real rest = 0;
    for (int32_t i = 1; i <= n; ++i)
      if (!(x[i] >= lo && x[i] <= hi)) rest += LnScoreFromPDF(rv, x[i]);
    total += rest;
  }
  return total;
}

void FactorRange::Set(Real c, Real typical) {
  Shift = typical > 0 && std::isfinite(typical) ? std::ilogb(typical) : 0;
  Scale = std::ldexp(Real{1}, -Shift);
  // |c| ln g <= LnDensityGuard / 4, and g within [2^-60, 2^60].
  constexpr Real Widest = 60 * std::numbers::ln2_v<Real>;
  const Real a = std::fabs(c);
  const Real lnReach = a * Widest > LnDensityGuard / 4 ? LnDensityGuard / 4 / a : Widest;
  Hi = std::exp(lnReach);
  Lo = 1 / Hi;
}

}  // namespace kestrum
