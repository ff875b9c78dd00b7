#include "numerics/SpecFun.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "numerics/FastMath.hpp"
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

}  // namespace

void SpecialFunctionsStart() {}

// Built once, on first use, safely when several threads ask at once.
const std::array<Real, 21>& LnTable() {
  static const std::array<Real, 21> table = [] {
    std::array<Real, 21> t{};
    for (int i = 1; i <= 20; ++i) t[static_cast<std::size_t>(i)] = std::log(static_cast<Real>(i));
    return t;
  }();
  return table;
}

Real GammaFn(Real x) {
  const Real y = x - 1;
  // (y + 5.5)^(y + 0.5) * e^-(y + 5.5) as one exponential, so that the power
  // cannot overflow while the whole product still fits.
  const Real e = (y + 0.5L) * FastLog(y + 5.5L) - (y + 5.5L);
  if (e > MaxLnArg) return PowerOf(y + 5.5L, y + 0.5L);  // warns and saturates
  return LanczosSum(y) * FastExp(e) * SqrtTwoPi;
}

Real LnGamma(Real x) {
  // Below 1e-6, x - 1 rounds towards -1, the pole of the series; there
  // ln Gamma(x) = ln Gamma(x + 1) - ln x is used.
  if (x > 0 && x < 1e-6L) return LnGamma(x + 1) - FastLog(x);
  const Real y = x - 1;
  return FastLog(LanczosSum(y)) + kLnSqrtTwoPi + (y + 0.5L) * FastLog(y + 5.5L) - y - 5.5L;
}

Real BetaFn(Real a, Real b) { return FastExp(LnGamma(a) + LnGamma(b) - LnGamma(a + b)); }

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
  const Real pl = power * FastLog(std::fabs(base));
  if (std::fabs(pl) <= MaxLnArg) {
    const Real r = FastExp(pl);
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
  if (std::fabs(b) <= MaxLnArg) return a * FastExp(b);
  // Otherwise as (|a|^(1/m) * e^(b/m))^m with b/m = MaxLnArg/1.1, so that exp
  // cannot overflow; the sign of a is put back afterwards.
  const Real m = 1.1L * b / MaxLnArg;
  const Real d = PowerOf(std::fabs(a), 1 / m);
  const Real r = PowerOf(d * FastExp(b / m), m);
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
      sum += FastLog(prod);
      prod = 1;
    }
  };
  if (k > n / 2) {
    for (int i = k + 1; i <= n; ++i) take(static_cast<Real>(i) / (n + 1 - i));
  } else {
    for (int j = 1; j <= k; ++j) take(static_cast<Real>(n + 1 - j) / j);
  }
  return sum + FastLog(prod);
}

namespace {
void GammaPair(Real a, Real u, Real lnGammaA, Real& lower, Real& upper);
}  // namespace

Real GammaIntegral(Real x, Real p, Real lnGammaP) {
  constexpr Real kLargeShape = 1e7L;
  if (x < 0) {
    Warning(10, "GammaIntegral received x < 0.");
    return 0;
  }
  if (x == 0) return 0;
  if (std::isnan(x)) return x;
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
  // The series or the continued fraction to about 1e-19 relative: each
  // converges within a few times sqrt(p) steps for p up to kLargeShape.
  Real lower = 0;
  Real upper = 0;
  GammaPair(p, x, lnGammaP, lower, upper);
  return lower;
}

namespace {

// ln Gamma(b) - ln Gamma(a + b) for large b, from the Stirling series of each
// term, so that the two huge logarithms never have to be subtracted.
Real LnGammaRatioLarge(Real a, Real b) {
  auto tail = [](Real z) {
    const Real r = 1 / (z * z);
    return (1.0L / 12 - r * (1.0L / 360 - r * (1.0L / 1260 - r / 1680))) / z;
  };
  return -a * FastLog(b) - (a + b - 0.5L) * std::log1p(a / b) + a + tail(b) - tail(a + b);
}

// Upper regularised incomplete gamma Q(a, u) = 1 - P(a, u), and P itself,
// each with relative accuracy near 1e-18: the series for u < a + 1, the
// continued fraction (modified Lentz) above. Used where the incomplete beta
// tends to the gamma form; at most a few thousand steps for the shapes that
// reach it.
void GammaPair(Real a, Real u, Real lnGammaA, Real& lower, Real& upper) {
  constexpr int kMaxSteps = 100000;
  constexpr Real kTol = 1e-19L;
  if (u <= 0) {
    lower = 0;
    upper = 1;
    return;
  }
  const Real lnFront = a * FastLog(u) - u - lnGammaA;
  if (u < a + 1) {
    Real term = 1 / a;
    Real sum = term;
    for (int n = 1; n <= kMaxSteps; ++n) {
      term *= u / (a + n);
      sum += term;
      if (term < sum * kTol) break;
    }
    lower = FastExp(lnFront) * sum;
    upper = 1 - lower;
    return;
  }
  constexpr Real kTiny = 1e-4000L;
  Real b = u + 1 - a;
  Real c = 1 / kTiny;
  Real d = 1 / b;
  Real h = d;
  for (int n = 1; n <= kMaxSteps; ++n) {
    const Real an = -n * (n - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const Real step = d * c;
    h *= step;
    if (std::fabs(step - 1) < kTol) break;
  }
  upper = FastExp(lnFront) * h;
  lower = 1 - upper;
}

void GammaPair(Real a, Real u, Real& lower, Real& upper) { GammaPair(a, u, LnGamma(a), lower, upper); }

// The continued fraction of I_y(a, b) by Lentz's method, for
// y <= (a + 1) / (a + b + 2): I_y(a, b) = y^a (1 - y)^b / (a B(a, b)) times
// the value returned. Sets converged to false when kMaxSteps are not enough
// (both shapes huge and y near the mean), so that the caller can switch to an
// asymptotic form instead of waiting.
Real BetaContinuedFraction(Real a, Real b, Real y, bool& converged) {
  constexpr Real kTiny = 1e-4000L;  // keeps a denominator from being 0
  constexpr int kMaxSteps = 20000;
  auto guard = [](Real v) { return std::fabs(v) < kTiny ? kTiny : v; };
  Real c = 1;
  Real d = 1 / guard(1 - (a + b) * y / (a + 1));
  Real h = d;
  converged = false;
  for (int m = 1; m <= kMaxSteps; ++m) {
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
    if (std::fabs(step - 1) <= 1e-18L) {
      converged = true;
      break;
    }
  }
  return h;
}

// Both shapes huge: the uniform asymptotic form in the normal distribution
// function, I_x(a, b) = Phi(z) + phi(z) (1 / eta - s0 / (x - x0)) / sqrt n
// with n = a + b, x0 = a / n, s0 = sqrt(x0 (1 - x0)), eta^2 / 2 the
// divergence x0 ln(x0 / x) + (1 - x0) ln((1 - x0) / (1 - x)), eta of the sign
// of x - x0, and z = eta sqrt n. The terms left out are of order 1 / n, below
// 1e-9 for the shapes that reach it. Both tails are formed directly.
void BetaAsymptotic(Real a, Real b, Real x, Real& lower, Real& upper) {
  constexpr Real kInvSqrtTwoPi = 0.398942280401432677939946059934381868L;
  constexpr Real kInvSqrtTwo = 0.707106781186547524400844362104849039L;
  const Real n = a + b;
  const Real x0 = a / n;
  const Real y0 = b / n;
  const Real d = x - x0;
  const Real sn = std::sqrt(n);
  const Real s0 = std::sqrt(x0 * y0);
  // x0 ln(x0 / x) + y0 ln(y0 / y), with log1p for x near x0.
  const Real kl = -x0 * std::log1p(d / x0) - y0 * std::log1p(-d / y0);
  Real eta = std::sqrt(2 * std::max(kl, Real(0)));
  if (d < 0) eta = -eta;
  const Real z = eta * sn;
  // Near the mean the two terms of the correction cancel; their limit is
  // (x0 - y0) / (3 s0).
  const Real corr = std::fabs(d) < 1e-5L * s0 ? (x0 - y0) / (3 * s0) : 1 / eta - s0 / d;
  const Real dens = kInvSqrtTwoPi * FastExp(-z * z / 2);
  lower = 0.5L * std::erfc(-z * kInvSqrtTwo) + dens * corr / sn;
  upper = 0.5L * std::erfc(z * kInvSqrtTwo) - dens * corr / sn;
}

// One shape far larger than the other: with t = -ln X the density of t is
// t^(s-1) e^(-T t) (1 + (s - 1) t^2 / 24 + ...) for the small shape s and
// T = large + (s - 1) / 2, so the tails are incomplete gamma ratios at
// u = T t, the t^2 term kept through c = (s - 1) s (s + 1) / (24 T^2).
void BetaByGammaLimit(Real a, Real b, Real x, Real y, Real& lower, Real& upper) {
  const bool aLarge = a > b;
  const Real big = aLarge ? a : b;
  const Real small = aLarge ? b : a;
  // -ln of the large shape's variable: x when a is large, y when b is.
  const Real v = aLarge ? x : y;
  const Real w = aLarge ? y : x;
  const Real t = v < 0.5L ? -FastLog(v) : -std::log1p(-w);
  const Real T = big + (small - 1) / 2;
  const Real u = T * t;
  const Real c = (small - 1) * small * (small + 1) / (24 * T * T);
  Real p0, q0, p2, q2;
  GammaPair(small, u, p0, q0);
  GammaPair(small + 2, u, p2, q2);
  // The large shape's variable lies below v when t exceeds u / T.
  const Real below = (q0 + c * q2) / (1 + c);
  const Real above = (p0 + c * p2) / (1 + c);
  lower = aLarge ? below : above;
  upper = aLarge ? above : below;
}

// Above this ratio of the larger shape to the square of the smaller (plus
// one) the gamma form is exact to extended precision.
constexpr Real kGammaLimitRatio = 1e6L;
// From this smaller shape on the uniform normal form is more accurate than
// the continued fraction (whose front factor subtracts logarithms of this
// size) and needs no iteration.
constexpr Real kAsymptoticShape = 1e6L;

}  // namespace

Real LnBetaFn(Real a, Real b) {
  if (a > b) std::swap(a, b);
  // Below this the three logarithms are small enough to subtract.
  if (b < 1e4L) return LnGamma(a) + LnGamma(b) - LnGamma(a + b);
  return LnGamma(a) + LnGammaRatioLarge(a, b);
}

namespace {

// I_x(a, b) and 1 - I_x(a, b), each formed without the other's cancellation;
// x + y = 1 and 0 < x, y < 1.
void IncompleteBeta(Real a, Real b, Real x, Real y, Real& lower, Real& upper) {
  // Move to the side where the continued fraction converges.
  const bool flip = x > (a + 1) / (a + b + 2);
  if (flip) {
    std::swap(a, b);
    std::swap(x, y);
  }
  Real s = 0, c = 0;  // I_x(a, b) on this side, and its complement
  // A shape this much larger than the other's square leaves the beta
  // variable's logarithm a gamma variable to within terms of relative order
  // (small / large)^2 beyond those kept.
  const Real lo = std::min(a, b);
  const Real hi = std::max(a, b);
  if (hi >= kGammaLimitRatio * (lo + 1) * (lo + 1)) {
    BetaByGammaLimit(a, b, x, y, s, c);
  } else if (lo >= kAsymptoticShape) {
    BetaAsymptotic(a, b, x, s, c);
  } else {
    const Real lnX = x < 0.5L ? FastLog(x) : std::log1p(-y);
    const Real lnY = y < 0.5L ? FastLog(y) : std::log1p(-x);
    const Real front = FastExp(a * lnX + b * lnY - LnBetaFn(a, b));
    bool converged = false;
    const Real cf = BetaContinuedFraction(a, b, x, converged);
    if (converged) {
      s = front * cf / a;
      c = 1 - s;
    } else {
      BetaAsymptotic(a, b, x, s, c);
    }
  }
  s = std::clamp(s, Real(0), Real(1));
  c = std::clamp(c, Real(0), Real(1));
  lower = flip ? c : s;
  upper = flip ? s : c;
}

void CheckBetaIArguments(Real p, Real q, Real x) {
  // Negated comparisons and the finiteness test also refuse NaN and infinite
  // arguments.
  if (!(x >= 0 && x <= 1 && p > 0 && q > 0) || std::isinf(p) || std::isinf(q)) {
    Con().WriteLn("WARNING: Illegal parameters in call to BetaI.");
    Con().WriteLn("The values of P & Q must be positive.  They are " + DefaultRealText(p) +
                  " & " + DefaultRealText(q));
    Con().WriteLn("The value  of X must be between 0 and 1. It is " + DefaultRealText(x));
    EndRun(1);
  }
}

}  // namespace

Real BetaI(Real p, Real q, Real x) {
  CheckBetaIArguments(p, q, x);
  if (x == 0) return 0;
  if (x == 1) return 1;
  Real lower, upper;
  IncompleteBeta(p, q, x, 1 - x, lower, upper);
  return lower;
}

void BetaIPair(Real p, Real q, Real x, Real y, Real& lower, Real& upper) {
  CheckBetaIArguments(p, q, x);
  // One of x and y may be a rounded 1 while the other is tiny; only a zero
  // is an end of the support.
  if (x == 0) {
    lower = 0;
    upper = 1;
    return;
  }
  if (y == 0) {
    lower = 1;
    upper = 0;
    return;
  }
  IncompleteBeta(p, q, x, y, lower, upper);
}

Real BetaIComplement(Real p, Real q, Real x) {
  CheckBetaIArguments(p, q, x);
  if (x == 0) return 1;
  if (x == 1) return 0;
  Real lower, upper;
  IncompleteBeta(p, q, x, 1 - x, lower, upper);
  return upper;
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
  return FastLog((x - lo) / (hi - x)) / k;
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
  return lo + (hi - lo) / (FastExp(-ks) + 1);
}

}  // namespace kestrum
