#include "distributions/families/F.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr Real BetaQuantilePrecision = 1e-18L;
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
  // ln of (d1/d2)^(d1/2) / B(d1/2, d2/2); with (1 + d1 x / d2) in the density
  // no power of a large df has to be divided away.
  lnDensityConst_ = (N1 / 2) * (LnN1 - LnN2) - LnBetaFn(N1 / 2, N2 / 2);
  // With the numerator df the larger, a ln(d1 x / d2) and (a + b) ln(1 + d1 x
  // / d2) are huge and cancel; the density is then written without them.
  numerLarger_ = N1 > N2;
  lnInvBeta_ = -LnBetaFn(N1 / 2, N2 / 2);
  BetaPart.Init(N1 / 2, N2 / 2);
  LowerBound = InverseCDF(TailLow);
  UpperBound = 10;
  while (CDF(UpperBound) < TailHigh) UpperBound *= 2;
  UpperBound = InverseCDF(TailHigh);
  AcceptParms({dfNumer, dfDenom});
}

Real FRV::PDF(Real x) {
  // No mass below 0; at 0 the density is finite only for 2 numerator df.
  if (x < 0) return 0;
  Real lnX = 0;
  if (N1 != 2) {
    if (x == 0) return 0;
    lnX = ((N1 - 2) / 2) * FastLog(x);
  }
  if (numerLarger_ && x > 0) {
    // a ln y - (a + b) ln(1 + y) = -a ln(1 + 1/y) - b ln(1 + y), y = d1 x / d2.
    const Real y = N1 * x / N2;
    return FastExp(lnInvBeta_ - FastLog(x) - (N1 / 2) * std::log1p(1 / y) - (N2 / 2) * std::log1p(y));
  }
  return FastExp(lnDensityConst_ + lnX - ((N1 + N2) / 2) * std::log1p(N1 * x / N2));
}

Real FRV::CDF(Real x) {
  if (x <= 0) return 0;
  // I_y(d1/2, d2/2) with y = d1 x / (d1 x + d2): the lower tail from y, the
  // upper from 1 - y = d2 / (d1 x + d2), each formed where it is exact.
  const Real y = N1 * x / (N1 * x + N2);
  if (y <= 0.5L) return BetaI(N1 / 2, N2 / 2, y);
  return BetaIComplement(N2 / 2, N1 / 2, N2 / (N1 * x + N2));
}

Real FRV::InverseCDF(Real p) {
  const Real y = BetaPart.InverseCDF(p);
  return y * N2 / (N1 * (1 - y));
}

Real FRV::Random() {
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
