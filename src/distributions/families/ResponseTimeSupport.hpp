// Normal tail probabilities for the response-time families, by the arithmetic
// of Hill's AS 66 (the standard normal's own algorithm) carried on into the
// far tails instead of being cut to 0 beyond |z| = 7. The ex-Gaussian density
// multiplies such a tail by an exponential that can be large, and the ex-Wald
// density multiplies a Wald distribution function by one; a tail cut at 7
// would make those products 0 (or half their value) where they are not
// small. AS 66's tail form keeps a relative accuracy of about 4e-11 out to
// where the exponential itself underflows.
#pragma once
#include "distributions/core/GenericRV.hpp"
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
// logarithm of. times lies in [0.1, 1] and over in [1, 1.3 + |t|].
void NormalUpperTailTimesExpLnParts(Real t, Real s, Real tailExponent, Real& add, Real& times, Real& over);

// exp(x^2) erfc(x) for x >= 0 (erfc(x) = 2 P(Z > x sqrt 2)), by the same
// arithmetic: beyond 1.28 / sqrt 2 it needs no exponential at all.
Real ScaledErfc(Real x);

}  // namespace kestrum
