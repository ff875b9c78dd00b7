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

// P(Z > a) for 0 <= a <= 1.28.
inline Real CentralTail(Real a) {
  const Real y = a * a / 2;
  return 0.5L -
         a * (0.398942280444L -
              0.399903438504L * y /
                  (y + 5.75885480458L - 29.8213557808L / (y + 2.62433121679L + 48.6959930692L / (y + 5.92885724438L))));
}

// D(a) of the tail form, for a > 1.28.
inline Real TailDenominator(Real a) {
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
