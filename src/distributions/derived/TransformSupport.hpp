// Steps shared by the transformation families Y = g(X) of a basis X.
#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <cmath>
#include <limits>
#include <string_view>

#include "distributions/core/GenericRV.hpp"
#include "numerics/FuncObj.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// The bound correction: after the basis bounds are mapped through g, the
// lower bound is raised (and the upper lowered) in steps of 1e-6 for as long
// as its back-transform g^-1 lies outside the basis's support, so that the
// numerical routes never evaluate the basis beyond its bounds. A step that
// cannot move a bound of large magnitude grows to a few units in its last
// place, and the steps stop after a fixed number, so the correction always
// ends.
template <class Inverse>
Real CorrectedLowerBound(Real lower, Real basisLower, Inverse inverse) {
  constexpr int MaxSteps = 10000;
  for (int k = 0; k < MaxSteps && std::isfinite(lower) && inverse(lower) < basisLower; ++k) {
    Real next = lower + 1e-6L;
    if (next == lower) next = std::nextafter(std::nextafter(lower, HUGE_VALL), HUGE_VALL);
    lower = next;
  }
  return lower;
}

template <class Inverse>
Real CorrectedUpperBound(Real upper, Real basisUpper, Inverse inverse) {
  constexpr int MaxSteps = 10000;
  for (int k = 0; k < MaxSteps && std::isfinite(upper) && inverse(upper) > basisUpper; ++k) {
    Real next = upper - 1e-6L;
    if (next == upper) next = std::nextafter(std::nextafter(upper, -HUGE_VALL), -HUGE_VALL);
    upper = next;
  }
  return upper;
}

// The back-transformed point z of x for a discrete basis: rounding can put
// z a hair beside the basis value v that x stands for (8^(1/3) is not quite
// 2), so z becomes v when forward(v) gives x to within rounding. A
// continuous basis keeps z.
template <class Forward>
Real SnapToBasisValue(GenericRV& basis, Real z, Real x, Forward forward) {
  if (basis.Kind != RVKind::Discrete) return z;
  const Real v = basis.NearestLegal(z);
  const Real tolerance = 64 * std::numeric_limits<Real>::epsilon() * std::max<Real>(1, std::fabs(x));
  if (std::fabs(forward(v) - x) <= tolerance) return v;
  return z;
}

// A limit as a message shows it: as descriptions write it, or in a short
// exponent form when it is too large for that to be read.
inline std::string LimitText(Real x) {
  if (std::fabs(x) < 1e12L) return RealToStr(x);
  char text[48];
  std::snprintf(text, sizeof text, "%.6Lg", x);
  return text;
}

// The power integral of Y = g(X) between from and to, (y - mu)^n times its
// density, written as an integral over the basis: the integral of
// (g(z) - mu)^n times the basis density between g^-1(from) and g^-1(to).
// The density of Y can be a narrow peak at one end of a wide mapped support
// (e^X of a normal basis), where a trapezoid rule over y sees nothing; over z
// it is the basis's own. Memoised like the generic integrals (in XMuToNCache
// when centred, in XToNCache otherwise).
template <class Forward, class Back>
Real PowerIntegralOverBasis(GenericRV& rv, GenericRV& basis, Real from, Real to, Real mu, int16_t n, bool centred,
                            Forward forward, Back back) {
  if (from < rv.LowerBound) from = rv.LowerBound;
  if (to > rv.UpperBound) to = rv.UpperBound;
  if (from >= to) return 0;
  IntegralCache& cache = centred ? rv.XMuToNCache : rv.XToNCache;
  if (int16_t i = CacheFind(cache, from, to, n, centred ? mu : 0)) return cache.Entry(i).Value;
  Real zFrom = back(from);
  Real zTo = back(to);
  // f_Y(y) dy = f_X(z) dz whichever way g runs, with the limits in z ordered.
  if (zFrom > zTo) std::swap(zFrom, zTo);
  // Clipped to the basis's support, as the bound correction intends.
  if (zFrom < basis.LowerBound) zFrom = basis.LowerBound;
  if (zTo > basis.UpperBound) zTo = basis.UpperBound;
  Real value = 0;
  if (zFrom < zTo) {
    auto f = MakeFunctionObject([&](Real z) {
      const Real d = basis.PDF(z);
      if (d == 0) return Real(0);
      const Real y = forward(z) - mu;
      Real p = 1;
      for (int16_t k = 0; k < n; ++k) p *= y;
      return p * d;
    });
    TrapezoidResult r =
        TrapezoidIntegral(f, zFrom, zTo, rv.IntegralPrecision1, rv.IntegralPrecision2, rv.IntegralLevel);
    if (!r.converged)
      Warning(8, std::string(centred ? "CIntegralX_muToNxPDF(" : "CIntegralXToNxPDF(") + RealToStr(from) + "," +
                     RealToStr(to) + "," + IntToStr(n) + ") did not converge.");
    value = r.value;
  }
  CacheAdd(cache, from, to, n, value, centred ? mu : 0);
  return value;
}

}  // namespace kestrum
