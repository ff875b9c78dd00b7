// Normal tail probabilities for the response-time families, by the arithmetic
// of Hill's AS 66 (the standard normal's own algorithm) carried on into the
// far tails instead of being cut to 0 beyond |z| = 7. The ex-Gaussian density
// multiplies such a tail by an exponential that can be large, and the ex-Wald
// density multiplies a Wald distribution function by one; a tail cut at 7
// would make those products 0 (or half their value) where they are not
// small. AS 66's tail form keeps a relative accuracy of about 4e-11 out to
// where the exponential itself underflows.
#pragma once
#include <cmath>

#include "distributions/core/GenericRV.hpp"
#include "numerics/FastMath.hpp"
#include "support/Real.hpp"

namespace kestrum {

// P(Z > t) for a standard normal Z, for any t.
Real NormalUpperTail(Real t);

// P(Z <= z).
inline Real NormalLowerTail(Real z) { return NormalUpperTail(-z); }

// P(Z > t) * e^s without forming e^s or the tail on its own, so that a large
// s meeting a small tail neither overflows nor underflows. tailExponent is
// s - t^2/2, which the caller usually has in an exact closed form; it is only
// used where |t| > 1.28 (AS 66's tail branch).
Real NormalUpperTailTimesExp(Real t, Real s, Real tailExponent);

// ln(P(Z > t) e^s) = add + ln(times) - ln(over), by the same arithmetic and
// without forming the product, so that a log-likelihood can gather the
// factors of many scores under one logarithm. Where t > 1.28 it is AS 66's
// tail form term by term (add = ln of its constant + tailExponent, over its
// denominator: no exponential however far out); where t < -1.28, times is
// 1 - q with q <= 0.1 the small tail, so no small difference is taken the
// logarithm of. The continued fractions are carried as numerators and
// denominators, so that no division is needed but in the last case; times
// and over lie within about [0.1, (|t| + 6)^6].
// (Defined below.)
inline void NormalUpperTailTimesExpLnParts(Real t, Real s, Real tailExponent, Real& add, Real& times, Real& over);

// exp(x^2) erfc(x) for x >= 0 (erfc(x) = 2 P(Z > x sqrt 2)), by the same
// arithmetic: beyond 1.28 / sqrt 2 it needs no exponential at all.
Real ScaledErfc(Real x);

namespace as66 {

// The constant of the tail form and its logarithm.
inline constexpr Real TailScale = 0.398942280385L;
inline constexpr Real LnTailScale = -0.9189385332458633569333519657L;

// AS 66's central form 0.5 - a (c0 - c1 y / R(y)), R a continued fraction,
// as num / den: R's fraction carried as a numerator and a denominator from
// the innermost level out, so that no division is needed.
inline void CentralTailParts(Real a, Real& num, Real& den) {
  const Real y = a * a / 2;
  Real n = y + 5.92885724438L;
  Real m = 1;
  Real next = (y + 2.62433121679L) * n + 48.6959930692L * m;
  m = n;
  n = next;
  next = (y + 5.75885480458L) * n - 29.8213557808L * m;
  m = n;
  n = next;
  // R = n / m.
  num = 0.5L * n - a * (0.398942280444L * n - 0.399903438504L * y * m);
  den = n;
}

// The tail form's denominator D(a) as num / den, the same way.
inline void TailDenominatorParts(Real a, Real& num, Real& den) {
  Real n = a + 3.99019417011L;
  Real m = 1;
  const auto level = [&](Real b, Real c) {
    const Real next = b * n + c * m;
    m = n;
    n = next;
  };
  level(a + 0.742380924027L, 30.789933034L);
  level(a + 4.8385912808L, -15.1508972451L);
  level(a - 0.151679116635L, 5.29330324926L);
  level(a + 3.98064794e-4L, 1.98615381364L);
  level(a - 3.8052e-8L, 1.00000615302L);
  num = n;
  den = m;
}

}  // namespace as66

inline void NormalUpperTailTimesExpLnParts(Real t, Real s, Real tailExponent, Real& add, Real& times, Real& over) {
  const Real a = std::fabs(t);
  if (a <= 1.28L) {
    Real num;
    Real den;
    as66::CentralTailParts(a, num, den);
    add = s;
    times = t >= 0 ? num : den - num;
    over = den;
    return;
  }
  Real num;
  Real den;
  as66::TailDenominatorParts(a, num, den);
  if (t > 0) {
    add = as66::LnTailScale + tailExponent;
    times = den;
    over = num;
    return;
  }
  add = s;
  over = 1;
  // Beyond 9.5, 1 - q is 1 (as in the product form).
  times = a > 9.5L ? 1 : 1 - as66::TailScale * FastExp(-a * a / 2) * den / num;
}

}  // namespace kestrum
