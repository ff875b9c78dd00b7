// Special functions on which the distribution families rest: the gamma
// function and its logarithm (six-term Lanczos series, g = 5), the beta
// function, a guarded power, binomial coefficients, the incomplete gamma ratio
// (Applied Statistics AS 32), the incomplete beta ratio (Lentz's continued
// fraction with a gamma limit and Temme's uniform normal form for huge
// shapes), a guarded arc sine, and the logit pair that maps a bounded
// parameter to an unbounded one. Nothing here keeps state except the table of
// small logarithms.
#pragma once
#include <array>
#include <cstdint>

#include "support/Real.hpp"

namespace kestrum {

// Gamma(x) and ln Gamma(x) for x > 0; no argument check.
Real GammaFn(Real x);
Real LnGamma(Real x);
// B(a, b) = exp(ln Gamma(a) + ln Gamma(b) - ln Gamma(a + b)); no check.
Real BetaFn(Real a, Real b);

// base^power. 0^0 = 1 and 0^p = 0 for p != 0. A negative base needs an
// integral power: otherwise warning 11 and the run ends with exit code 1.
// A result beyond the extended range warns with code 8 and saturates at 0 or
// +-BigReal.
Real PowerOf(Real base, Real power);

// a * e^b without overflow of e^b on the way.
Real TimesExp(Real a, Real b);

// The binomial coefficient C(n, k) as a real (0 when k > n), and ln C(n, k)
// (0 when k >= n or k <= 0). Both take the product with fewer factors.
Real BinomCoef(int16_t n, int16_t k);
Real LnBinomCoef(int16_t n, int16_t k);

// Regularised lower incomplete gamma ratio P(p, x), to about 1e-18 relative
// (beyond p = 1e7 by the Wilson-Hilferty transform, to about 1e-3 / p); the
// caller passes lnGammaP = ln Gamma(p). x < 0 warns with code 10 and
// gives 0.
Real GammaIntegral(Real x, Real p, Real lnGammaP);

// Regularised incomplete beta ratio I_x(p, q) with relative accuracy in both
// tails: the continued fraction on its convergent side (a bounded number of
// steps), the gamma limit when one shape dwarfs the other, and the uniform
// normal form when both are too large for the fraction.
// p, q > 0 and 0 <= x <= 1, otherwise three console lines and the run ends
// with exit code 1.
Real BetaI(Real p, Real q, Real x);
// 1 - I_x(p, q), formed directly so that an upper tail keeps its relative
// accuracy; the same checks as BetaI.
Real BetaIComplement(Real p, Real q, Real x);
// Both I_x(p, q) and 1 - I_x(p, q) for x and y = 1 - x given separately, so
// that a caller who knows the smaller of them exactly loses nothing.
void BetaIPair(Real p, Real q, Real x, Real y, Real& lower, Real& upper);
// ln B(a, b) for a, b > 0, through a Stirling difference when a shape is
// large so that the two large logarithms are never subtracted.
Real LnBetaFn(Real a, Real b);

// Arc sine in radians for -1 <= x <= 1; outside, a console line and the run
// ends with exit code 1.
Real ArcSin(Real x);

// ln((x - lo)/(hi - x)) / k inside (lo, hi); lo when x <= lo, hi when x >= hi.
Real Logit(Real lo, Real hi, Real k, Real x);
// lo + (hi - lo)/(1 + exp(-k s)), the inverse of Logit inside (lo, hi); it
// saturates at lo or hi with warning 8 when the exponential would overflow.
Real Logistic(Real lo, Real hi, Real k, Real s);

// ln 1 .. ln 20 at indexes 1..20 (index 0 holds 0), computed on the first
// request after the unit's start and kept.
const std::array<Real, 21>& LnTable();

// Start-up of the unit: clears the logarithm table.
void SpecialFunctionsStart();

}  // namespace kestrum
