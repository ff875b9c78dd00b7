#include "distributions/families/ResponseTimeSupport.hpp"

#include <cmath>
#include <numbers>

#include "numerics/FastMath.hpp"

namespace kestrum {

namespace {

// Where AS 66 changes from its central form to its tail form.
constexpr Real TailFrom = 1.28L;
// The constant of the tail form: P(Z > a) = TailScale exp(-a^2/2) / D(a).
constexpr Real TailScale = 0.398942280385L;

// P(Z > a) for 0 <= a <= 1.28. AS 66's central continued fraction in
// y = a^2/2, multiplied out into one ratio of cubics (one division instead of
// three; tools/normal_tail_rational.py derives the coefficients exactly).
inline Real CentralTail(Real a) {
  const Real y = a * a / 2;
  const Real top =
      77.0877191441135781395L + y * (7.69176938811486990996L + y * (2.28922970245687863310L - y * 9.61158060e-4L));
  const Real bottom = 193.230256412830809239L + y * (83.6904928988050430573L + y * (14.3120432657500000000L + y));
  return 0.5L - a * top / bottom;
}

// D(a) of the tail form, for a > 1.28: AS 66's continued fraction multiplied
// out into a ratio of a sextic and a quintic (one division instead of five),
// whose coefficients are all positive. Far out, where the powers of a would
// overflow, the fraction itself.
inline Real TailDenominator(Real a) {
  if (a < 1e100L) {
    const Real num =
        163.060098381909597887L +
        a * (325.971589750937183557L +
             a * (290.875552677913204047L +
                  a * (150.061598671907635724L + a * (48.3317427729884635571L + a * (9.41988528504400000000L + a)))));
    const Real den = 204.356653127220920943L +
                     a * (245.533445441896844043L +
                          a * (140.642055256379401149L +
                               a * (47.3317369784139398715L + a * (9.41988532309600000000L + a))));
    return num / den;
  }
  return a - 3.8052e-8L +
         1.00000615302L /
             (a + 3.98064794e-4L +
              1.98615381364L /
                  (a - 0.151679116635L +
                   5.29330324926L / (a + 4.8385912808L -
                                     15.1508972451L / (a + 0.742380924027L + 30.789933034L / (a + 3.99019417011L)))));
}

}  // namespace

Real NormalUpperTail(Real t) {
  const Real a = std::fabs(t);
  const Real q = a <= TailFrom ? CentralTail(a) : TailScale * FastExp(-a * a / 2) / TailDenominator(a);
  return t >= 0 ? q : 1 - q;
}

Real NormalUpperTailTimesExp(Real t, Real s, Real tailExponent) {
  const Real a = std::fabs(t);
  if (a <= TailFrom) {
    const Real q = CentralTail(a);
    return (t >= 0 ? q : 1 - q) * FastExp(s);
  }
  const Real qs = TailScale * FastExp(tailExponent) / TailDenominator(a);
  if (t > 0) return qs;
  // (1 - q) e^s. Beyond 9.5 the tail is below half a unit in the last place
  // of 1, so 1 - q is 1 and its exponential need not be formed.
  if (a > 9.5L) return FastExp(s);
  return FastExp(s) - qs;
}

Real ScaledErfc(Real x) {
  const Real a = x * std::numbers::sqrt2_v<Real>;
  if (a <= TailFrom) return 2 * CentralTail(a) * FastExp(x * x);
  return 2 * TailScale / TailDenominator(a);
}

}  // namespace kestrum
