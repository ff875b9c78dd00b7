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

// P(Z > t) by the same arithmetic, split for a log-likelihood that sums the
// exponents and gathers the factors of many scores under one logarithm:
//   P(Z > t) = TailScale exp(-t^2/2) Factor  where TailForm (t > 1.28: AS 66's
//              tail form, Factor 1 over its denominator, no exponential
//              however far out),
//   P(Z > t) = Factor                        elsewhere (the tail q, or 1 - q
//              for t < 0, so that no small difference is taken the
//              logarithm of).
// Factor lies in (0, 1] and is evaluated in double: AS 66 is good to about
// 4e-11, so double's rounding (1e-16) does not show, while double arithmetic
// costs a fraction of extended. A density takes the same route as the
// log-likelihood, so that the two agree to the last digits.
struct NormalTailFactor {
  double Factor;
  bool TailForm;
};
inline NormalTailFactor NormalUpperTailFactor(double t);

// exp(x^2) erfc(x) for x >= 0 (erfc(x) = 2 P(Z > x sqrt 2)), by the same
// arithmetic: beyond 1.28 / sqrt 2 it needs no exponential at all.
Real ScaledErfc(Real x);

namespace as66 {

// AS 66's coefficients as doubles: they have 12 significant digits, so
// double holds them exactly enough, and double loads are cheap.
inline constexpr double TailFrom = 1.28;
inline constexpr double TailScale = 0.398942280385;
inline constexpr Real LnTailScale = -0.9189385332458633569333519657L;

// P(Z > a) for 0 <= a <= 1.28: the central continued fraction in y = a^2/2
// multiplied out into one ratio of cubics.
inline double CentralTail(double a) {
  const double y = a * a / 2;
  const double top = 77.0877191441135781395 + y * (7.69176938811486990996 + y * (2.28922970245687863310 - y * 9.61158060e-4));
  const double bottom = 193.230256412830809239 + y * (83.6904928988050430573 + y * (14.3120432657500000000 + y));
  return 0.5 - a * top / bottom;
}

// 1 / D(a) of the tail form P(Z > a) = TailScale exp(-a^2/2) / D(a), for
// a > 1.28: the continued fraction multiplied out into a ratio of a quintic
// and a sextic, whose coefficients are all positive (no cancellation). Far
// out, where the powers would overflow, the fraction's first levels, which
// are all that count there.
inline double InverseTailDenominator(double a) {
  if (a < 1e6) {
    const double num =
        163.060098381909597887 +
        a * (325.971589750937183557 +
             a * (290.875552677913204047 +
                  a * (150.061598671907635724 + a * (48.3317427729884635571 + a * (9.41988528504400000000 + a)))));
    const double den =
        204.356653127220920943 +
        a * (245.533445441896844043 +
             a * (140.642055256379401149 + a * (47.3317369784139398715 + a * (9.41988532309600000000 + a))));
    return den / num;
  }
  return 1 / (a - 3.8052e-8 + 1.00000615302 / (a + 3.98064794e-4 + 1.98615381364 / a));
}

}  // namespace as66

inline NormalTailFactor NormalUpperTailFactor(double t) {
  const double a = t < 0 ? -t : t;
  if (a <= as66::TailFrom) {
    const double q = as66::CentralTail(a);
    return {t >= 0 ? q : 1 - q, false};
  }
  if (t > 0) return {as66::InverseTailDenominator(a), true};
  // Beyond 9.5 the tail is below half a unit in the last place of 1, so
  // 1 - q is 1.
  if (a > 9.5) return {1.0, false};
  return {1 - as66::TailScale * FastExpDouble(-a * a / 2) * as66::InverseTailDenominator(a), false};
}

}  // namespace kestrum
