#include "distributions/families/ExpSum.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExpSumRV::ExpSumRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&ExpSumRV::Rate1>(0), LowerBounded<&ExpSumRV::Rate2>(0)};
  static constexpr ParmTable Table{"ExpSum", "RR", Rows, ReinitWith<&ExpSumRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::Random});
  SetPrecisions(1e-8L, 1e-8L, 1e-10L);
}

void ExpSumRV::Init(Real rate1, Real rate2) {
  BeginInit();
  // The closed forms need distinct rates.
  if (rate1 == rate2) rate1 += 1e-6L;
  if (rate1 <= 0 || rate2 <= 0)
    return RefuseParms("Trying to initialize ExpSum distrib. with negative rate.");
  Rate1 = rate1;
  Rate2 = rate2;
  Coef = rate1 * rate2 / (rate2 - rate1);
  InvDiff = 1 / (rate1 - rate2);
  slowRate_ = std::min(rate1, rate2);
  rateGap_ = std::fabs(rate2 - rate1);
  densityScale_ = rate1 * rate2 / rateGap_;
  survivalScale_ = slowRate_ / rateGap_;
  // Below x the probability is about rate1 rate2 x^2 / 2: the lower bound
  // is 1e-6, or lower for fast rates, so that it never leaves out more than
  // 1e-12.
  LowerBound = std::fmin(1e-6L, std::sqrt(2e-12L / (rate1 * rate2)));
  // The standard exponential's quantile at 1 - 1e-35 is its upper bound, 14.
  UpperBound = StandardExponential->InverseCDF(1 - 1e-35L) * (1 / rate1 + 1 / rate2);
  UpperBound = InverseCDFBySearch(1 - 1e-35L);
  AcceptParms({rate1, rate2});
}

Real ExpSumRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  // Coef (e^(-Rate1 x) - e^(-Rate2 x)) = densityScale e^(-slow x) (1 - e^(-gap x)).
  return -densityScale_ * FastExp(-slowRate_ * x) * std::expm1(-rateGap_ * x);
}

Real ExpSumRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  // The survival (Rate1 e^(-Rate2 x) - Rate2 e^(-Rate1 x)) InvDiff equals
  // e^(-slow x) (1 - survivalScale (e^(-gap x) - 1)).
  return 1 - std::exp(-slowRate_ * x) * (1 - survivalScale_ * std::expm1(-rateGap_ * x));
}

Real ExpSumRV::Random() {
  const Real u1 = CurrentRNG->RealRNG();
  const Real u2 = CurrentRNG->RealRNG();
  if (u1 == 0 || u2 == 0) return 0;
  return -std::log(u1) / Rate1 - std::log(u2) / Rate2;
}

Real ExpSumRV::Mean() { return 1 / Rate1 + 1 / Rate2; }
Real ExpSumRV::Variance() { return 1 / (Rate1 * Rate1) + 1 / (Rate2 * Rate2); }

void ExpSumUnitStart() {
  RegisterFamilyRow<ExpSumRV>(
      {"ExpSum", 2, "Rate1,Rate2", "RRUUU", "ExpSum distribution requires 2 parameters."},
      InitWithArgs<&ExpSumRV::Init>);
}

}  // namespace kestrum
