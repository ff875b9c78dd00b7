#include "distributions/families/Gamma.hpp"

#include <cmath>
#include <limits>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Most terms of the lower-tail series; used below the mean, where they
// shrink faster than a geometric series, a few thousand are enough for every
// N a 16-bit count allows.
constexpr int32_t MaxLowerTailTerms = 100000;
// Beyond this x Rate the survival sum is rescaled on the way.
constexpr Real LargeRateTimesX = 11000;
constexpr Real RescaleAbove = 1e4000L;
const Real LnRescaleAbove = std::log(RescaleAbove);

// ln i, from the table of small logarithms where it holds i.
Real LnInt(int32_t i) {
  if (i <= 20) return LnTable()[static_cast<std::size_t>(i)];
  return std::log(static_cast<Real>(i));
}
}  // namespace

GammaRV::GammaRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&GammaRV::N>(1), LowerBounded<&GammaRV::Rate>(0)};
  static constexpr ParmTable Table{"Gamma", "IR", Rows, ReinitWith<&GammaRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::RawMoment,
                                          Fn::Skewness, Fn::Kurtosis, Fn::Random, Fn::MGF,
                                          Fn::ConditionalRawMoment, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void GammaRV::Init(int16_t n, Real rate) {
  BeginInit();
  if (n < 1) return RefuseParms("Tried to initialize Gamma distrib. with N < 1");
  if (rate <= 0) return RefuseParms("Tried to initialize Gamma distrib. with Rate <= 0");
  N = n;
  Rate = rate;
  LnGammaN = LnGamma(n);
  lnDensityConst_ = n * std::log(rate) - LnGammaN;
  scores_.Set(n - 1, n / rate);
  LowerBound = 0;
  // N times the standard exponential's cut, then the generic search inside
  // it for the first point where the distribution function is 1.
  UpperBound = n * StandardExponential->InverseCDF(1 - 1e-35L) / rate;
  UpperBound = UpperBoundOfSearch(UpperBound);
  AcceptParms({static_cast<Real>(n), rate});
}

Real GammaRV::PDF(Real x) {
  if (x <= 0 || x >= UpperBound) return 0;
  const Real lnX = N == 1 ? 0 : (N - 1) * FastLog(x);
  return FastExp(lnDensityConst_ + lnX - Rate * x);
}

// The log-likelihood as -Rate x summed, plus (N - 1) ln of the product of the
// scores (one logarithm for all of them), plus n times N ln Rate - ln Gamma(N).
Real GammaRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real c = N - 1;
  const Real k = lnDensityConst_ + scores_.LnShift(c);
  return GammaLikeLnLikelihood(*this, n, x, k, c, Rate, scores_, UpperBound);
}

Real GammaRV::CDF(Real x) {
  if (x >= UpperBound) return 1;
  if (x <= 0) return 0;
  const Real xr = x * Rate;
  const Real s = Survival(xr);
  if (s < 0) return 1;
  // 1 - s carries the rounding of the N-term sum, up to about 1e-16 absolute
  // for the largest N; below 1e-6 that is worse than the direct form's
  // relative 2e-10 (its ln Gamma), and there the lower tail is
  // formed as e^(-xr) xr^N / N! (1 + xr/(N+1) + xr^2/((N+1)(N+2)) + ...),
  // which falls to the smallest extended reals instead of to 0.
  if (1 - s > 1e-6L) return 1 - s;
  Real t = 1;
  Real series = 1;
  for (int32_t k = 1; k <= MaxLowerTailTerms; ++k) {
    t *= xr / (N + k);
    series += t;
    if (t <= series * 1e-20L) break;
  }
  return std::exp(lnDensityConst_ + N * std::log(x) - xr) / N * series;
}

// Survival: exp(-xr) times the Poisson sum of xr^i / i! for i < N, each
// product built factor by factor.
Real GammaRV::Survival(Real xr) const {
  Real term = 1;
  Real sum = 1;
  // Far out (many stages) exp(-xr) underflows while the sum overflows; the
  // sum is then carried as a mantissa and a logarithmic scale.
  const bool scaled = xr > LargeRateTimesX;
  Real lnScale = 0;
  for (int32_t i = 1; i <= N - 1; ++i) {
    term *= xr / i;
    sum += term;
    if (scaled && sum > RescaleAbove) {
      sum /= RescaleAbove;
      term /= RescaleAbove;
      lnScale += LnRescaleAbove;
    }
  }
  return scaled ? std::exp(std::log(sum) + lnScale - xr) : std::exp(-xr) * sum;
}

// The generic search for 1 - 1e-35 (which is 1) inside [0, provisional]
// doubles a point from 1e-6 while the distribution function is below 1, then
// bisects toward the provisional bound and stops at the first midpoint where
// it is 1 (the provisional bound when none is, within the value tolerance).
// The distribution function is 1 exactly from a point that depends on
// x Rate alone, found once per number of stages, so the same steps are
// retraced here with a comparison each instead of an N-term sum: the bound
// of every Init is the search's, at a small part of its cost. Within a
// rounding or so of that point the distribution function itself decides.
Real GammaRV::UpperBoundOfSearch(Real provisional) {
  const Real threshold = WhereCDFIsOne();
  const auto isOne = [&](Real x) {
    if (x >= provisional) return true;
    if (x <= 0) return false;
    const Real xr = x * Rate;
    if (std::isfinite(threshold) && std::fabs(xr - threshold) <= threshold * 1e-15L) return CDF(x) == 1;
    return xr >= threshold;
  };
  constexpr int MaxBracketSteps = 10000;
  constexpr int MaxBisections = 10000;
  constexpr Real NearZero = 1e-6L;
  Real belowX = 0;
  for (int k = 0; k < MaxBracketSteps; ++k) {
    const Real x = belowX > 0 ? 2 * belowX : NearZero;
    if (isOne(x)) break;
    belowX = x;
  }
  const Real aboveX = provisional;
  int k = 0;
  while (aboveX - belowX > InversePrecisionX && k <= MaxBisections) {
    ++k;
    const Real m = (aboveX + belowX) / 2;
    if (isOne(m)) return m;
    belowX = m;
  }
  // A search that ran out of steps warns as the generic one does.
  if (aboveX - belowX > InversePrecisionX) return InverseCDFBySearch(1 - 1e-35L);
  return aboveX;
}

Real GammaRV::WhereCDFIsOne() {
  for (const Threshold& t : thresholds_)
    if (t.n == N) return t.xr;
  const auto isOne = [this](Real xr) {
    const Real s = Survival(xr);
    return s < 0 || 1 - s == 1;
  };
  Real lo = 0;
  Real hi = 16 * static_cast<Real>(N);
  Real xr = std::numeric_limits<Real>::infinity();
  if (isOne(hi)) {
    for (;;) {
      const Real mid = lo + (hi - lo) / 2;
      if (!(mid > lo && mid < hi)) break;
      if (isOne(mid)) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    xr = hi;
  }
  thresholds_[nextThreshold_] = {N, xr};
  nextThreshold_ = (nextThreshold_ + 1) % thresholds_.size();
  return xr;
}

Real GammaRV::MGF(Real t) { return 1 / PowerOf(1 - t / Rate, N); }

Real GammaRV::RawMoment(int16_t k) {
  // Gamma(N + k) / Gamma(N) / Rate^k: the logarithms of N .. N + k - 1.
  Real lnRatio = 0;
  for (int32_t i = N; i <= N + k - 1; ++i) lnRatio += LnInt(i);
  return std::exp(lnRatio - k * std::log(Rate));
}

Real GammaRV::ConditionalRawMoment(Real a, Real b, int16_t k) {
  const Real c1 = CDF(b) - CDF(a);
  Real c2;
  {
    GammaRV stages;
    stages.Init(static_cast<int16_t>(N + k), Rate);
    c2 = stages.CDF(b) - stages.CDF(a);
  }
  // (N + k - 1)! / (N - 1)! as a product of integers.
  Real factorials = 1;
  for (int32_t i = N; i <= N + k - 1; ++i) factorials *= i;
  return factorials * PowerOf(Rate, -k) * c2 / c1;
}

Real GammaRV::Random() {
  Real sum = 0;
  for (int32_t i = 1; i <= N; ++i) sum += StandardExponential->Random();
  return sum / Rate;
}

Real GammaRV::Mean() { return N / Rate; }
Real GammaRV::Variance() { return N / (Rate * Rate); }
Real GammaRV::Skewness() { return 2 / std::sqrt(static_cast<Real>(N)); }
Real GammaRV::Kurtosis() { return 6.0L / N + 3; }

void GammaUnitStart() {
  RegisterFamilyRow<GammaRV>(
      {"Gamma", 2, "NExponentials,Rate", "IRUUU", "Gamma distribution requires 2 parameters."},
      InitWithArgs<&GammaRV::Init>);
  (void)LnTable();
}

}  // namespace kestrum
