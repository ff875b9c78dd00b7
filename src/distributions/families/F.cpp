#include "distributions/families/F.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr Real BetaQuantilePrecision = 1e-18L;

// ln Gamma(s + t) - ln Gamma(s) - t ln s, for s >= t > 0. Each term grows as
// s ln s while the difference stays near t (t - 1) / (2 s), so for a large s
// it is formed from Stirling's series of the two gammas, where the large
// parts cancel analytically.
Real LnGammaRatio(Real s, Real t) {
  if (s < 1e7L) return LnGamma(s + t) - LnGamma(s) - t * std::log(s);
  return (s + t - 0.5L) * std::log1p(t / s) - t + 1 / (12 * (s + t)) - 1 / (12 * s);
}

// Beyond this df the beta quantile behind the F quantile lies within the
// beta search's precision of 0 or 1, and the F quantile is found by a
// search on the F distribution function itself.
constexpr Real LargeDenominatorDf = 1e6L;
// Beyond this df the other df's chi-square limit is exact to about 1 / df,
// below the incomplete beta's own accuracy, and its distribution function is
// used: F(d1, d2) tends to ChiSquare(d1) / d1 as d2 grows, and to
// d2 / ChiSquare(d2) as d1 grows.
constexpr Real LimitDf = 1e12L;
// Doublings of the upper bound's bracket (2^16000 is beyond every real).
constexpr int MaxBoundDoublings = 16000;
}  // namespace

FRV::FRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&FRV::DfNumer>(1), LowerBounded<&FRV::DfDenom>(1)};
  static constexpr ParmTable Table{"F", "II", Rows, ReinitWith<&FRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::RawMoment, Fn::Random});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
  TailLow = 1e-6L;
  TailHigh = 1 - 1e-6L;
  // The quantile is y d2 / (d1 (1 - y)) for the beta quantile y, so a fixed
  // error in y becomes a large relative error in the tails (y near 0 or 1),
  // where the bounds are found; the beta search is therefore run to nearly
  // the resolution of extended reals near 1.
  BetaPart.InversePrecisionX = BetaQuantilePrecision;
}

void FRV::Init(Real dfNumer, Real dfDenom) {
  BeginInit();
  if (dfNumer <= 0 || dfDenom <= 0) {
    Warning(4, "Non-positive degrees of freedom in F distribution: " + FmtReal(dfNumer, 10, 2) + " " +
                   FmtReal(dfDenom, 10, 2));
    return;
  }
  DfNumer = dfNumer;
  DfDenom = dfDenom;
  N1 = dfNumer;
  N2 = dfDenom;
  LnN1 = std::log(N1);
  LnN2 = std::log(N2);
  // The density's constant ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b) +
  // a ln(N1 / N2), with a = N1 / 2 and b = N2 / 2, has terms of the order of
  // b ln b that cancel: it is arranged about the larger of a and b so that
  // no digits are lost as a df grows without bound.
  const Real a = N1 / 2;
  const Real b = N2 / 2;
  numerLarger_ = a > b;
  if (numerLarger_)
    lnDensityConst_ = LnGammaRatio(a, b) + b * std::log(a) - LnGamma(b);
  else
    lnDensityConst_ = LnGammaRatio(b, a) - LnGamma(a) + a * std::log(a);
  // The beta behind the quantile and the random numbers is needed only while
  // both df are moderate (a beta of shape 1e40 is slow to set up).
  searchQuantile_ = N1 > LargeDenominatorDf || N2 > LargeDenominatorDf;
  if (N1 <= LimitDf && N2 <= LimitDf) BetaPart.Init(N1 / 2, N2 / 2);
  if (searchQuantile_) {
    // The quantiles are searched on this distribution function, within a
    // bracket found first.
    LowerBound = 0;
    UpperBound = 10;
  }
  if (!searchQuantile_) LowerBound = InverseCDF(TailLow);
  UpperBound = 10;
  for (int k = 0; k < MaxBoundDoublings && CDF(UpperBound) < TailHigh; ++k) UpperBound *= 2;
  if (searchQuantile_) LowerBound = InverseCDF(TailLow);
  UpperBound = InverseCDF(TailHigh);
  AcceptParms({dfNumer, dfDenom});
}

Real FRV::PDF(Real x) {
  // No mass below 0; at 0 the density is finite only for 2 numerator df.
  if (x < 0) return 0;
  if (x == 0) return N1 == 2 ? 1 : 0;
  const Real a = N1 / 2;
  const Real b = N2 / 2;
  const Real y = N1 * x / N2;
  // a ln y - (a + b) ln(1 + y), written with log1p so that a df of 1e30
  // keeps its digits.
  if (numerLarger_)
    return std::exp(lnDensityConst_ - std::log(x) - a * std::log1p(1 / y) - b * std::log1p(y));
  const Real lnX = N1 == 2 ? 0 : (a - 1) * std::log(x);
  return std::exp(lnDensityConst_ + lnX - (a + b) * std::log1p(y));
}

Real FRV::CDF(Real x) {
  if (x <= 0) return 0;
  if (N2 > LimitDf) return GammaIntegral(N1 * x / 2, N1 / 2, LnGamma(N1 / 2));
  if (N1 > LimitDf) {
    if (std::isinf(x)) return 1;
    return 1 - GammaIntegral(N2 / (2 * x), N2 / 2, LnGamma(N2 / 2));
  }
  // With a large denominator df, N2 / (N1 x + N2) rounds to 1; its
  // complement is formed directly.
  if (N2 > LargeDenominatorDf) return BetaI(N1 / 2, N2 / 2, N1 * x / (N1 * x + N2));
  return 1 - BetaI(N2 / 2, N1 / 2, N2 / (N1 * x + N2));
}

Real FRV::InverseCDF(Real p) {
  if (searchQuantile_) return InverseCDFBySearch(p);
  const Real y = BetaPart.InverseCDF(p);
  return y * N2 / (N1 * (1 - y));
}

Real FRV::Random() {
  if (N1 > LimitDf || N2 > LimitDf) return InverseCDF(CurrentRNG->RealRNG());
  const Real y = BetaPart.Random();
  return y * N2 / (N1 * (1 - y));
}

Real FRV::Mean() {
  if (N2 > 2) return N2 / (N2 - 2);
  Warning(7, "Requested infinite mean of F distribution.");
  return 0;
}

Real FRV::Variance() {
  if (N2 > 4) return 2 * N2 * N2 * (N1 + N2 - 2) / (N1 * (N2 - 2) * (N2 - 2) * (N2 - 4));
  Warning(7, "Requested infinite variance of F distribution.");
  return 0;
}

Real FRV::RawMoment(int16_t k) {
  if (k == 0) return 1;
  if (k == 1) return Mean();
  if (N2 / 2 <= k) {
    Warning(7, "Requested infinite raw moment of F distribution.");
    return 0;
  }
  Real numer = 1;
  for (int i = 0; i <= k - 1; ++i) numer *= N1 + 2 * i;
  Real denom = 1;
  for (int i = 1; i <= k; ++i) denom *= N2 - 2 * i;
  return PowerOf(N2 / N1, k) * numer / denom;
}

void FUnitStart() {
  RegisterFamilyRow<FRV>({"F", 2, "dfNumer,dfDenom", "IIUUU", "F distribution requires 2 parameters."},
                         InitWithArgs<&FRV::Init>);
}

}  // namespace kestrum
