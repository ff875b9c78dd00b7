#include "distributions/families/Poisson.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/FastMath.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

constexpr std::size_t LnFactorialTableSize = 2048;
constexpr Real LnSqrtTwoPi = 0.918938533204672741780329736405617639861L;

// ln k! for k = 0..2047, each the compensated sum of ln 1 .. ln k, so that
// every entry is within about one rounding of the true value.
const std::array<Real, LnFactorialTableSize>& LnFactorialTable() {
  static const std::array<Real, LnFactorialTableSize> table = [] {
    std::array<Real, LnFactorialTableSize> t{};
    Real sum = 0;
    Real carry = 0;
    for (std::size_t i = 1; i < LnFactorialTableSize; ++i) {
      const Real y = std::log(static_cast<Real>(i)) - carry;
      const Real next = sum + y;
      carry = (next - sum) - y;
      sum = next;
      t[i] = sum;
    }
    return t;
  }();
  return table;
}

const std::array<Real, MaxSmallCount + 1>& InverseFactorialTable() {
  static const std::array<Real, MaxSmallCount + 1> table = [] {
    std::array<Real, MaxSmallCount + 1> t{};
    t[0] = 1;
    for (int k = 1; k <= MaxSmallCount; ++k) t[static_cast<std::size_t>(k)] = t[static_cast<std::size_t>(k) - 1] / k;
    return t;
  }();
  return table;
}

// A term of a Poisson sum that is this small against the sum so far, on the
// side where the terms keep falling, leaves the sum unchanged.
constexpr Real NegligibleTerm = 1e-22L;
// Below this mean the sums run upward from e^-mu, which is then a normal
// extended real and needs no exponential per sum.
constexpr Real ForwardSumLimit = 1000;
// The largest mean a Poisson object accepts.
constexpr Real MaxMean = 1e9L;
// Mass above the upper bound of the enumeration: below half the spacing of
// extended reals just under 1.
constexpr Real NegligibleMass = 1e-20L;
// The standard normal's point with NegligibleMass above it.
constexpr Real NegligibleMassZ = 9.262340089798407L;

// P(Y <= k); expMinusMu is used for mu < ForwardSumLimit, lnMu otherwise.
Real SumUpTo(Real mu, Real k, Real expMinusMu, Real lnMu) {
  if (!(k >= 0)) return 0;
  if (mu == 0) return 1;
  // Beyond 40 standard deviations (and 50 counts) above the mean the rest of
  // the mass is far below the resolution of an extended real.
  if (k > mu + 40 * std::sqrt(mu) + 50) return 1;
  if (mu < ForwardSumLimit) {
    const auto last = static_cast<int32_t>(k);
    Real t = expMinusMu;
    Real s = t;
    for (int32_t i = 1; i <= last; ++i) {
      t *= mu / i;
      s += t;
      if (i > mu && t <= s * NegligibleTerm) break;
    }
    return s > 1 ? 1 : s;
  }
  if (k < mu) {
    // Below the mean the terms fall as the count falls: sum from k down.
    Real t = std::exp(k * lnMu - mu - LnFactorial(k));
    Real s = 0;
    for (Real i = k; i >= 0; i -= 1) {
      s += t;
      if (t <= s * NegligibleTerm) break;
      t *= i / mu;
    }
    return s;
  }
  // At or above the mean: one minus the upper tail, summed from k + 1 up.
  Real t = std::exp((k + 1) * lnMu - mu - LnFactorial(k + 1));
  Real u = 0;
  for (Real i = k + 1;; i += 1) {
    u += t;
    if (t <= u * NegligibleTerm) break;
    t *= mu / (i + 1);
  }
  return 1 - u;
}

// Where Init's search for the upper bound starts (see there).
Real BoundSearchStart(Real mu) {
  const Real root = std::sqrt(mu);
  const Real start = std::floor(mu + 10 * root + 10);
  if (mu < 100) return start;
  constexpr Real z = NegligibleMassZ;
  const Real estimate = mu + z * root + (z * z - 1) / 6 - 0.5L - (z * z * z - z) / (72 * root);
  return std::min(start, std::floor(estimate) + 4);
}

}  // namespace

Real LnFactorial(Real k) {
  if (k < static_cast<Real>(LnFactorialTableSize)) return LnFactorialTable()[static_cast<std::size_t>(k)];
  // Stirling's series; beyond 2047 its next term is below 1e-30. The fast
  // logarithm (within 2 units in the last place of the library's) keeps
  // large counts from costing a library call each in a likelihood.
  const Real inv = 1 / k;
  const Real inv2 = inv * inv;
  return (k + 0.5L) * FastLog(k) - k + LnSqrtTwoPi +
         inv * (1 / 12.0L - inv2 * (1 / 360.0L - inv2 * (1 / 1260.0L - inv2 / 1680.0L)));
}

const Real* LnFactorialTableData() { return LnFactorialTable().data(); }

Real InverseFactorial(int k) { return InverseFactorialTable()[static_cast<std::size_t>(k)]; }

Real PoissonSumUpTo(Real mu, Real k) {
  if (mu < ForwardSumLimit) return SumUpTo(mu, k, std::exp(-mu), 0);
  return SumUpTo(mu, k, 0, std::log(mu));
}

Real PoissonSumAbove(Real mu, Real k) {
  if (!(k >= 0)) return 1;
  if (mu == 0) return 0;
  // Below the mean the complement is not small and loses nothing.
  if (k < mu) return 1 - PoissonSumUpTo(mu, k);
  // At or above the mean the terms fall from k + 1 upward: summed directly,
  // so that a small tail keeps its relative accuracy.
  Real t = std::exp((k + 1) * std::log(mu) - mu - LnFactorial(k + 1));
  Real u = 0;
  for (Real i = k + 1; t > 0; i += 1) {
    u += t;
    if (t <= u * NegligibleTerm) break;
    t *= mu / (i + 1);
  }
  return u;
}

PoissonRV::PoissonRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&PoissonRV::Mu>(0)};
  static constexpr ParmTable Table{"Poisson", "R", Rows, ReinitWith<&PoissonRV::Init>};
  SetUpFamily(Table, RVKind::Discrete, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::LnLikelihood});
}

void PoissonRV::Init(Real mu) {
  BeginInit();
  // A negative mean would give negative probabilities. Above 1e9 the counts
  // to enumerate no longer fit the 32-bit count of values, and every sum
  // would walk millions of terms.
  if (!(mu >= 0 && mu <= MaxMean)) return RefuseParms("Tried to initialize Poisson with Mu<0 or Mu>1e9.");
  Mu = mu;
  ExpMinusMu = std::exp(-mu);
  lnMu_ = mu > 0 ? std::log(mu) : 0;
  LowerBound = 0;
  if (BuildDescriptions) Description = DescribeFamily("Poisson", {RealToStr(mu)});
  Initialized = true;

  // m: the first count beyond which the remaining mass P(Y > m) is below
  // NegligibleMass, so that enumerations, quantiles and random values reach
  // every count with a probability an extended real can show against 1.
  // The search starts above the mean, where the terms fall, and steps to the
  // exact count. From a mean of 100 the start is the Cornish-Fisher form of
  // the count (1e-20 is the normal tail beyond NegligibleMassZ) plus 4, which
  // lies within about 2 above it; 10 standard deviations would leave about
  // 0.74 of a standard deviation to step down, one density each.
  Real m = BoundSearchStart(mu);
  Real u = MassAbove(m);
  while (!(u < NegligibleMass)) {
    m += 1;
    u = MassAbove(m);
  }
  while (m > 0) {
    const Real above = u + PDF(m);
    if (!(above < NegligibleMass)) break;
    u = above;
    m -= 1;
  }
  UpperBound = m + 1;
  NValues = RoundToInt32(m + 2);
}

bool PoissonRV::LegalValue(Real x) { return std::isfinite(x) && x == std::round(x) && x >= 0; }

Real PoissonRV::NearestLegal(Real x) {
  if (x < 0.5L) return 0;
  return std::round(x);
}

Real PoissonRV::IthValue(int32_t i) { return static_cast<Real>(i) - 1; }

Real PoissonRV::PDF(Real x) {
  if (!LegalValue(x)) return 0;
  if (Mu == 0) return x == 0 ? 1 : 0;
  if (x <= MaxSmallCount && Mu < ForwardSumLimit) {
    // e^-Mu / x! times Mu^x by repeated multiplication; no factor can
    // overflow or underflow for these counts and means.
    const int k = static_cast<int>(x);
    Real r = ExpMinusMu * InverseFactorial(k);
    for (int i = 0; i < k; ++i) r *= Mu;
    return r;
  }
  // Mu^x e^-Mu / x! as one exponential, which neither overflows in Mu^x nor
  // in x! however large the count.
  return FastExp(x * lnMu_ - Mu - LnFactorial(x));
}

Real PoissonRV::MassAbove(Real k) {
  // P(Y > k) summed upward from k + 1, for k above the mean where the terms
  // fall.
  Real t = PDF(k + 1);
  Real u = 0;
  for (Real i = k + 1; t > 0; i += 1) {
    u += t;
    if (t <= u * NegligibleTerm) break;
    t *= Mu / (i + 1);
  }
  return u;
}

Real PoissonRV::CDF(Real x) {
  if (!(x >= 0)) return 0;
  return SumUpTo(Mu, std::floor(x), ExpMinusMu, lnMu_);
}

// The smallest count whose cumulated probability reaches p. Small means
// enumerate the counts from 0 (the generic route); a large mean would walk up
// to a billion of them, so the count is found by bisection on the
// distribution function instead.
Real PoissonRV::InverseCDF(Real p) {
  if (Mu < ForwardSumLimit) return InverseCDFDiscrete(p);
  Real lo = 0;            // CDF(lo - 1) < p is kept: lo is a candidate
  Real hi = UpperBound;   // CDF(hi) >= p, or hi is the last count covered
  if (CDF(lo) >= p) return 0;
  while (hi - lo > 1) {
    const Real mid = std::floor((lo + hi) / 2);
    if (CDF(mid) >= p)
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}

// The log-likelihood as x ln Mu - ln x! summed (the log-factorials from the
// table), less n Mu: no exponential or logarithm per score.
Real PoissonRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  if (!(Mu > 0)) return LnLikelihoodByPDF(*this, n, x);
  return ClosedLnLikelihood<0>(*this, n, x, -Mu, {}, [this](Real xi, Real& v, std::array<Real, 0>&) {
    int64_t k;
    if (IsSmallCount(xi, k)) {
      v = xi * lnMu_ - (k < LnFactorialTableCount ? lnFactorials_[k] : LnFactorial(xi));
    } else {
      if (!LegalValue(xi)) return false;
      v = xi * lnMu_ - LnFactorial(xi);
    }
    return LnDensityInRange(v - Mu);
  });
}

Real PoissonRV::Mean() { return Mu; }
Real PoissonRV::Variance() { return Mu; }

void PoissonUnitStart() {
  RegisterFamilyRow<PoissonRV>({"Poisson", 1, "Mu", "RUUUU", "Poisson distribution requires 1 parameter."},
                               InitWithArgs<&PoissonRV::Init>);
}

}  // namespace kestrum
