/*
 * Supplies the closed forms of the exponential on a support cut at both ends, and owns the shared
 * Exponential(1) object. Init fixes Rate, its logarithm and the bounds, on which the density,
 * distribution function and likelihood rely. ExponentialUnitStart must run before anything
 * dereferences StandardExponential, which is null until then.
 */
#include "distributions/families/Exponential.hpp"

#include <cmath>
#include <memory>

#include "distributions/core/Cumulants.hpp"
#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
std::unique_ptr<ExponentialRV> standardExponentialObject;
}  // namespace

ExponentialRV* StandardExponential = nullptr;

ExponentialRV::ExponentialRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&ExponentialRV::Rate>(0)};
  static constexpr ParmTable Table{"Exponential", "R", Rows, ReinitWith<&ExponentialRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::CenMoment,
                                          Fn::SkewCubeRoot, Fn::Skewness, Fn::Kurtosis, Fn::Random, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void ExponentialRV::Init(Real rate) {
  BeginInit();
  if (rate <= 0) return RefuseParms("Trying to initialize Exponential distrib. with negative rate.");
  Rate = rate;
  lnRate_ = std::log(rate);
  // For small x the probability is about Rate x, so this is the 1e-35 quantile.
  LowerBound = 1e-35L / rate;
  UpperBound = 14 / rate;
  // The generic search inside the provisional bounds: 1 - 1e-35 is 1 in
  // extended precision, which the distribution function reaches only at the
  // provisional upper bound, so the search settles there.
  UpperBound = InverseCDFBySearch(1 - 1e-35L);
  AcceptParms({rate});
}

Real ExponentialRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  return Rate * FastExp(-Rate * x);
}

// The log-likelihood as ln Rate - Rate x summed: no exponential or logarithm
// per score. Inside the bounds Rate x is at most 14.
Real ExponentialRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  return ClosedLnLikelihood<0>(*this, n, x, lnRate_, {}, [this](Real xi, Real& v, std::array<Real, 0>&) {
    v = -Rate * xi;
    return xi >= LowerBound && xi <= UpperBound;
  });
}

Real ExponentialRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  // The cut drops a tail of about e^-14, or 8.3e-7, so the function steps up to 1 here.
  if (x >= UpperBound) return 1;
  return 1 - std::exp(-Rate * x);
}

Real ExponentialRV::InverseCDF(Real p) {
  // This also keeps p = 1 away from the logarithm of 0.
  if (p >= NearlyOne) return UpperBound;
  return -std::log(1 - p) / Rate;
}

Real ExponentialRV::Random() {
  const Real u = CurrentRNG->RealRNG();
  if (u == 0) return 0;
  // For a uniform u, 1 - u is uniform too, so ln u can stand in for the ln(1 - p) of InverseCDF.
  return -std::log(u) / Rate;
}

Real ExponentialRV::Mean() { return 1 / Rate; }
Real ExponentialRV::Variance() { return 1 / (Rate * Rate); }
// The m-th cumulant of the exponential is (m-1)!/Rate^m.
Real ExponentialRV::CenMoment(int16_t n) {
  if (n < 0 || n > MaxCumulantOrder) return GenericRV::CenMoment(n);
  const Real tau = 1 / Rate;
  return CentralMomentFromCumulants(n, [tau](int m) { return FactorialOfOneLess(m) * PowerOf(tau, m); });
}
// The third central moment 2/Rate^3 is formed as 2 Variance^1.5: Rate 2 gives 2 * 0.125 = 0.25,
// whose cube root is about 0.63.
Real ExponentialRV::SkewCubeRoot() { return PowerOf(2 * PowerOf(Variance(), 1.5L), 1.0L / 3); }
Real ExponentialRV::Skewness() { return 2; }
// Fourth central moment over squared variance, with no 3 subtracted: at Rate 1 the cumulants give
// 3! + 3 * 1 = 9.
Real ExponentialRV::Kurtosis() { return 9; }

void ExponentialUnitStart() {
  RegisterFamilyRow<ExponentialRV>(
      {"Exponential", 1, "Rate", "RUUUU", "Exponential distribution requires 1 parameter."},
      InitWithArgs<&ExponentialRV::Init>);
  standardExponentialObject = std::make_unique<ExponentialRV>();
  standardExponentialObject->Init(1);
  // Set only after Init, so users of the pointer find a ready object; the unique_ptr keeps
  // ownership.
  StandardExponential = standardExponentialObject.get();
}

}  // namespace kestrum
