/*
 * Computes the distribution function of the sum in two pieces that meet at Cutoff. Init separates
 * equal rates, refuses values that would overflow, stores the constants and then narrows a
 * provisional support by searching. The searches evaluate CDF, so the constants and provisional
 * bounds must be in place before them.
 */
#include "distributions/families/ExpSumT.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExpSumTRV::ExpSumTRV() {
  static constexpr ParmRow Rows[] = {
      LowerBounded<&ExpSumTRV::Rate1>(0),
      LowerBounded<&ExpSumTRV::Rate2>(0),
      LowerBounded<&ExpSumTRV::Cutoff>(0)
  };
  static constexpr ParmTable Table{"ExpSumT", "RRR", Rows, ReinitWith<&ExpSumTRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::CDF});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.0001L, 1e-8L);
  // The smallest value of every parameter.
  TailLow = 1e-5L;
}

void ExpSumTRV::Init(Real rate1, Real rate2, Real cutoff) {
  BeginInit();
  // The closed form needs distinct rates.
  if (rate1 == rate2) {
    rate1 -= 0.5e-6L;
    rate2 += 0.5e-6L;
  }
  const Real e1 = -(rate1 - rate2) * cutoff;
  const Real e2 = -rate1 * cutoff;
  // The limits apply after the split: two equal rates of 1.02e-5 are refused because the first
  // drops to 0.97e-5. When rate2 exceeds rate1, e1 is positive and its exponential in TailCoef
  // could overflow.
  if (rate1 <= TailLow || rate2 <= TailLow || cutoff <= TailLow || e1 > MaxLnArg || e2 > MaxLnArg)
    return RefuseParms("Trying to initialize ExpSumT distrib. with negative rate or cutoff or overflows.");
  Rate1 = rate1;
  Rate2 = rate2;
  Cutoff = cutoff;
  RateDiff = rate1 - rate2;
  ratio_ = rate1 / RateDiff;
  // 1 - exp(y) as -expm1(y) throughout, exact when y is small.
  TruncNorm = 1 / -std::expm1(e2);
  TailCoef = -std::expm1(e1) * ratio_ / -std::expm1(e2);
  LowerBound = 1e-6L;
  // The standard exponential's quantile at 1 - 1e-35 is its upper bound, 14.
  UpperBound = StandardExponential->InverseCDF(1 - 1e-35L) / rate2 + cutoff;
  // Taken from the provisional width, before the searches narrow it: rate2 = 2 and cutoff = 1 give
  // an upper end of 14/2 + 1 = 8 and a step of about 8e-8.
  DerivStep = (UpperBound - LowerBound) * 1e-8L;
  LowerBound = InverseCDFBySearch(1e-35L);
  UpperBound = InverseCDFBySearch(1 - 1e-35L);
  AcceptParms({rate1, rate2, cutoff});
}

Real ExpSumTRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  if (x <= Cutoff) {
    return TruncNorm * (-std::expm1(-Rate1 * x) - ratio_ * std::exp(-Rate2 * x) * -std::expm1(-RateDiff * x));
  }
  // Past Cutoff the truncated stage is complete and only the Rate2 tail remains. Rates 1 and 2
  // with Cutoff 1 give TailCoef = e, so CDF(2) = 1 - e^-3, about 0.95.
  return 1 - std::exp(-Rate2 * x) * TailCoef;
}

void ExpSumTUnitStart() {
  RegisterFamilyRow<ExpSumTRV>(
      {"ExpSumT", 3, "Rate1,Rate2,Cutoff", "RRRUU", "ExpSumT distribution requires 3 parameters."},
      InitWithArgs<&ExpSumTRV::Init>);
}

}  // namespace kestrum
