#include "numerics/SpecFun.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

constexpr Real kPi = 3.14159265358979323846264338327950288L;
constexpr Real kLnSqrtTwoPi = 0.91893853320467274178032973640561764L;

// A number in the console's default floating-point form (six significant
// digits, exponent only when needed), for the messages of programming errors.
std::string DefaultRealText(Real x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%Lg", x);
  return buf;
}

// The Lanczos sum A(y) = c0 + sum of c_i / (y + i), i = 1..6, with y = x - 1.
// These are the coefficients the system has always stored; they differ in
// their trailing digits from the commonly published six-term set.
Real LanczosSum(Real y) {
  return 1.000000000178L + 76.180091729406L / (y + 1) - 86.505320327112L / (y + 2) +
         24.01409822223L / (y + 3) - 1.23173951614L / (y + 4) +
         0.00120858003L / (y + 5) - 5.36382e-6L / (y + 6);
}

std::array<Real, 21> lnTable{};
bool lnTableFilled = false;

}  // namespace

void SpecialFunctionsStart() { lnTableFilled = false; }

const std::array<Real, 21>& LnTable() {
  if (!lnTableFilled) {
    lnTable[0] = 0;
    for (int i = 1; i <= 20; ++i) lnTable[i] = std::log(static_cast<Real>(i));
    lnTableFilled = true;
  }
  return lnTable;
}

Real GammaFn(Real x) {
  const Real y = x - 1;
  // (y + 5.5)^(y + 0.5) * e^-(y + 5.5) as one exponential, so that the power
  // cannot overflow while the whole product still fits.
  const Real e = (y + 0.5L) * std::log(y + 5.5L) - (y + 5.5L);
  if (e > MaxLnArg) return PowerOf(y + 5.5L, y + 0.5L);  // warns and saturates
  return LanczosSum(y) * std::exp(e) * SqrtTwoPi;
}

Real LnGamma(Real x) {
  // Below 1e-6, x - 1 rounds towards -1, the pole of the series; there
  // ln Gamma(x) = ln Gamma(x + 1) - ln x is used.
  if (x > 0 && x < 1e-6L) return LnGamma(x + 1) - std::log(x);
  const Real y = x - 1;
  return std::log(LanczosSum(y)) + kLnSqrtTwoPi + (y + 0.5L) * std::log(y + 5.5L) - y - 5.5L;
}

Real BetaFn(Real a, Real b) { return std::exp(LnGamma(a) + LnGamma(b) - LnGamma(a + b)); }

Real PowerOf(Real base, Real power) {
  if (power == 0) return 1;
  if (base == 0) return 0;
  const bool integral = std::trunc(power) == power;
  // A negative base with a fractional power has no real result, whatever the
  // magnitude: a programming error of the caller.
  if (base < 0 && !integral) {
    const std::string message =
        "PowerOf invalid arguments with Base, Power = " + ShortRealToStr(base) + " " +
        ShortRealToStr(power);
    // The run ends here, so the reason is shown even when warnings are off.
    const bool silenced = NoWarnings;
    Warning(11, message);
    if (silenced) Con().WriteLn("   Warning:  " + message);
    EndRun(1);
  }
  const bool negate = base < 0 && std::fmod(power, 2.0L) != 0;
  const Real pl = power * std::log(std::fabs(base));
  if (std::fabs(pl) <= MaxLnArg) {
    const Real r = std::exp(pl);
    return negate ? -r : r;
  }
  const Real magnitude = std::fabs(base);
  if ((power > 0 && magnitude < 1) || (power < 0 && magnitude > 1)) {
    Warning(8, "PowerOf underflow with Base, Power = " + ShortRealToStr(base) + " " +
                   ShortRealToStr(power));
    return 0;
  }
  Warning(8, "PowerOf overflow with Base, Power = " + ShortRealToStr(base) + " " + ShortRealToStr(power));
  return negate ? -BigReal : BigReal;
}

Real TimesExp(Real a, Real b) {
  // Within the range of exp the product is formed directly.
  if (std::fabs(b) <= MaxLnArg) return a * std::exp(b);
  // Otherwise as (|a|^(1/m) * e^(b/m))^m with b/m = MaxLnArg/1.1, so that exp
  // cannot overflow; the sign of a is put back afterwards.
  const Real m = 1.1L * b / MaxLnArg;
  const Real d = PowerOf(std::fabs(a), 1 / m);
  const Real r = PowerOf(d * std::exp(b / m), m);
  return a < 0 ? -r : r;
}

Real BinomCoef(int16_t n, int16_t k) {
  if (k > n) return 0;
  if (k == n) return 1;
  Real r = 1;
  if (k > n / 2) {
    for (int i = k + 1; i <= n; ++i) {
      r *= i;
      r /= n + 1 - i;
    }
  } else {
    for (int j = 1; j <= k; ++j) {
      r *= n + 1 - j;
      r /= j;
    }
  }
  return r;
}

Real LnBinomCoef(int16_t n, int16_t k) {
  if (k >= n || k <= 0) return 0;
  // Every factor is at least 1, so the partial product only grows; it is
  // folded into the logarithm before it can overflow, which needs a handful
  // of logarithms instead of one per factor.
  constexpr Real kFoldAbove = 1e4900L;  // times a factor <= 32767 stays finite
  Real sum = 0;
  Real prod = 1;
  auto take = [&](Real factor) {
    prod *= factor;
    if (prod > kFoldAbove) {
      sum += std::log(prod);
      prod = 1;
    }
  };
  if (k > n / 2) {
    for (int i = k + 1; i <= n; ++i) take(static_cast<Real>(i) / (n + 1 - i));
  } else {
    for (int j = 1; j <= k; ++j) take(static_cast<Real>(n + 1 - j) / j);
  }
  return sum + std::log(prod);
}

Real GammaIntegral(Real x, Real p, Real lnGammaP) {
  constexpr Real kAccuracy = 1e-7L;
  constexpr Real kOverflow = 1e30L;
  constexpr Real kLargeShape = 1e7L;
  // Each expansion converges within a few times sqrt(p) steps for p up to
  // kLargeShape; the cap ends a NaN argument's loop too.
  constexpr long kMaxSteps = 1000000;
  if (x < 0) {
    Warning(10, "GammaIntegral received x < 0.");
    return 0;
  }
  if (x == 0) return 0;
  if (std::isinf(x)) return 1;  // the whole mass lies below +infinity
  if (p > kLargeShape) {
    // At so large a shape both expansions below need of the order of
    // sqrt(p) steps, and beyond 2^64 adding 1 to p no longer changes it.
    // The Wilson-Hilferty transform is normal to within about 1e-3 / p.
    // cbrt(x / p) - 1 is formed from (x - p) / p, which near the mean keeps
    // the digits that x / p would round away.
    const Real c = 1 / (9 * p);
    const Real z = (std::expm1(std::log1p((x - p) / p) / 3) + c) / std::sqrt(c);
    return std::erfc(-z / Sqrt2) / 2;
  }
  const Real factor = std::exp(p * std::log(x) - x - lnGammaP);
  if (x > 1 && x >= p) {
    // Continued fraction, its recurrences rescaled before they overflow.
    Real a = 1 - p;
    Real b = a + x + 1;
    Real term = 0;
    Real pn1 = 1, pn2 = x, pn3 = x + 1, pn4 = x * b;
    Real gin = pn3 / pn4;
    for (long step = 0; step < kMaxSteps; ++step) {
      a += 1;
      b += 2;
      term += 1;
      const Real an = a * term;
      const Real pn5 = b * pn3 - an * pn1;
      const Real pn6 = b * pn4 - an * pn2;
      if (pn6 != 0) {
        const Real rn = pn5 / pn6;
        const Real dif = std::fabs(gin - rn);
        // Written so that a NaN ends the loop instead of running for ever.
        if (!(dif > kAccuracy) && !(dif > kAccuracy * rn)) break;
        gin = rn;
      }
      pn1 = pn3;
      pn2 = pn4;
      pn3 = pn5;
      pn4 = pn6;
      if (std::fabs(pn5) >= kOverflow) {
        pn1 /= kOverflow;
        pn2 /= kOverflow;
        pn3 /= kOverflow;
        pn4 /= kOverflow;
      }
    }
    return 1 - factor * gin;
  }
  // Series.
  Real gin = 1;
  Real term = 1;
  Real rn = p;
  long step = 0;
  do {
    rn += 1;
    term = term * x / rn;
    gin += term;
  } while (term > kAccuracy && ++step < kMaxSteps);
  return factor * gin / p;
}

namespace {

// The continued fraction of I_y(a, b) by Lentz's method, for
// y < (a + 1) / (a + b + 2), where it converges in O(sqrt(max(a, b)))
// steps: I_y(a, b) = y^a (1 - y)^b / (a B(a, b)) times the value returned.
Real BetaContinuedFraction(Real a, Real b, Real y) {
  constexpr Real kTiny = 1e-4000L;  // keeps a denominator from being 0
  constexpr long kMaxSteps = 10000000;
  auto guard = [](Real v) { return std::fabs(v) < kTiny ? kTiny : v; };
  Real c = 1;
  Real d = 1 / guard(1 - (a + b) * y / (a + 1));
  Real h = d;
  for (long m = 1; m <= kMaxSteps; ++m) {
    const Real rm = static_cast<Real>(m);
    const Real even = rm * (b - rm) * y / ((a - 1 + 2 * rm) * (a + 2 * rm));
    d = 1 / guard(1 + even * d);
    c = guard(1 + even / c);
    h *= d * c;
    const Real odd = -(a + rm) * (a + b + rm) * y / ((a + 2 * rm) * (a + 1 + 2 * rm));
    d = 1 / guard(1 + odd * d);
    c = guard(1 + odd / c);
    const Real step = d * c;
    h *= step;
    if (std::fabs(step - 1) <= 1e-16L) break;
  }
  return h;
}

// I_y(p, q) by the continued fraction, directly or through
// I_y(p, q) = 1 - I_(1-y)(q, p), whichever converges.
Real BetaIByContinuedFraction(Real p, Real q, Real y, Real lnBeta) {
  const Real front = std::exp(p * std::log(y) + q * std::log1p(-y) - lnBeta);
  if (y < (p + 1) / (p + q + 2)) return front * BetaContinuedFraction(p, q, y) / p;
  return 1 - front * BetaContinuedFraction(q, p, 1 - y) / q;
}

}  // namespace

Real BetaI(Real p, Real q, Real x) {
  constexpr Real kEps = 1e-6L;
  // Beyond this q the finite sum below takes about q steps, and the leading
  // term alone misses the factor (1 - y)^q: the continued fraction serves.
  constexpr Real kLargeQ = 10000;
  // Negated comparisons and the finiteness test also refuse NaN and infinite
  // arguments, on which the sums below would never end.
  if (!(x >= 0 && x <= 1 && p > 0 && q > 0) || std::isinf(p) || std::isinf(q)) {
    Con().WriteLn("WARNING: Illegal parameters in call to BetaI.");
    Con().WriteLn("The values of P & Q must be positive.  They are " + DefaultRealText(p) +
                  " & " + DefaultRealText(q));
    Con().WriteLn("The value  of X must be between 0 and 1. It is " + DefaultRealText(x));
    EndRun(1);
  }
  // The sums converge for y <= 0.5; above that use I_x(p, q) = 1 - I_(1-x)(q, p).
  const bool swapped = x > 0.5L;
  Real y = x;
  if (swapped) {
    std::swap(p, q);
    y = 1 - x;
  }
  Real s = 0;
  if (x != 0 && x != 1) {
    const Real ps = (q == std::trunc(q)) ? 1 : q - std::trunc(q);
    const Real xb = p * std::log(y);
    const Real lpq = LnGamma(p + q);
    const Real lp = LnGamma(p);
    const Real lq = LnGamma(q);
    const Real lnp = std::log(p);
    if (q > kLargeQ) {
      s = BetaIByContinuedFraction(p, q, y, lp + lq - lpq);
    } else if (y <= kEps && (p + q) * y <= kEps) {
      // Leading term of the series only: the terms it leaves out are of
      // relative size (p + q) y.
      s = std::exp(lpq + xb - lnp - lp - lq);
    } else {
      // Infinite sum, zero when its first term underflows.
      Real inf = 0;
      const Real a = LnGamma(ps + p) - LnGamma(ps) + xb - lnp - lp;
      if (std::trunc(a / MinLnArg) == 0) {
        Real sum = std::exp(a);
        Real w = sum * p;
        Real i = 0;
        Real t;
        do {
          i += 1;
          w = w * (i - ps) * y / i;
          t = w / (p + i);
          sum += t;
        } while (sum < t / kEps);
        inf = sum;
      }
      // Finite sum, for q > 1. Its terms are carried scaled by SmallReal^ib
      // and added only once they are back in range.
      Real fin = 0;
      if (q > 1) {
        const Real xb2 = q * std::log(1 - y) + xb + lpq - lp - std::log(q) - lq;
        Real ib = std::trunc(xb2 / MinLnArg);
        if (ib < 0) ib = 0;
        const Real v = 1 / (1 - y);
        Real term = std::exp(xb2 - ib * MinLnArg);
        const Real r = v * q / (p + q - 1);
        Real qi = q;
        Real m = q;
        if (!(term * r <= 1e-50L && r <= 1)) {
          for (;;) {
            m -= 1;
            if (m <= 0) break;
            if (r <= 1 && fin >= term / kEps) break;
            term = v * qi * term / (p + m);
            if (term > 1) {
              ib -= 1;
              term *= SmallReal;
            }
            qi = m;
            if (ib == 0) fin += term;
          }
        }
      }
      s = inf + fin;
    }
  }
  return swapped ? 1 - s : s;
}

Real ArcSin(Real x) {
  if (x >= -1 && x <= 1) {
    if (x == 1) return kPi / 2;
    if (x == -1) return -kPi / 2;
    // arctan(x / sqrt(1 - x^2)), with 1 - x^2 formed without cancellation.
    return std::atan(x / std::sqrt((1 - x) * (1 + x)));
  }
  Con().WriteLn("ArcSin argument " + DefaultRealText(x) + " out of range [-1,1]");
  EndRun(1);
}

Real Logit(Real lo, Real hi, Real k, Real x) {
  if (x <= lo) return lo;
  if (x >= hi) return hi;
  return std::log((x - lo) / (hi - x)) / k;
}

Real Logistic(Real lo, Real hi, Real k, Real s) {
  const Real ks = k * s;
  if (-ks > MaxLnArg) {
    Warning(8, "Overflow in Logit.");
    return lo;
  }
  if (ks > MaxLnArg) {
    Warning(8, "Overflow in Logit.");
    return hi;
  }
  return lo + (hi - lo) / (std::exp(-ks) + 1);
}

}  // namespace kestrum
