#include "distributions/families/ExGaussian.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// The normal stage is cut this many standard deviations from Mu, as the
// Normal family cuts its own support.
constexpr Real NormalBoundSDs = 20;
}  // namespace

ExGaussianRV::ExGaussianRV() {
  Kind = RVKind::Continuous;
  NParms = 3;
  FitControl = "RRR";
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::Random});
  Description = "ExGaussian";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
  SimplexTol1 = 0.1L;
  SimplexTol2 = 1e-10L;
  SimplexMaxIter = 10000;
  static constexpr ParmRow Rows[] = {
      Plain<&ExGaussianRV::Mu>(),
      LowerBounded<&ExGaussianRV::Sigma>(0),
      LowerBounded<&ExGaussianRV::Rate>(0)
  };
  static constexpr ParmTable Table{Rows, ReinitWith<&ExGaussianRV::Init>,
                                  "Tried to retrieve illegal parameter in ExGaussian",
                                  "Tried to reset illegal parameter of ExGaussian"};
  UseParmTable(Table);
}

void ExGaussianRV::Init(Real mu, Real sigma, Real rate) {
  ClearCaches();
  Initialized = false;
  if (sigma <= 0) {
    Warning(4, "Trying to initialize ExGaussian distrib. with too-small standard deviation.");
    return;
  }
  if (rate <= 0) {
    Warning(4, "Trying to initialize ExGaussian distrib. with too-small rate.");
    return;
  }
  StoreParameters(mu, sigma, rate);
  if (BuildDescriptions) DescribeFamily(Description, "ExGaussian", {ParmText(mu), ParmText(sigma), ParmText(rate)});
  Initialized = true;
}

void ExGaussianRV::StoreParameters(Real mu, Real sigma, Real rate) {
  Mu = mu;
  Sigma = sigma;
  Rate = rate;
  invSigma_ = 1 / sigma;
  rateSigma_ = rate * sigma;
  LowerBound = mu - NormalBoundSDs * sigma;
  // The standard exponential's quantile at 1 - 1e-35 is its upper bound, 14.
  UpperBound = mu + NormalBoundSDs * sigma + StandardExponential->InverseCDF(1 - 1e-35L) / rate;
}

Real ExGaussianRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  // With z = (x - Mu)/Sigma: e = Rate Sigma (Rate Sigma/2 - z), and the
  // normal factor is P(Z > Rate Sigma - z), whose tail exponential combined
  // with e is exp(-z^2/2).
  const Real z = (x - Mu) * invSigma_;
  const Real e = rateSigma_ * (rateSigma_ / 2 - z);
  return Rate * NormalUpperTailTimesExp(rateSigma_ - z, e, -z * z / 2);
}

Real ExGaussianRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x > UpperBound) return 1;
  const Real z = (x - Mu) * invSigma_;
  const Real e = rateSigma_ * (rateSigma_ / 2 - z);
  const Real f = NormalLowerTail(z) - NormalUpperTailTimesExp(rateSigma_ - z, e, -z * z / 2);
  // Rounding can take the difference a hair outside [0, 1] far out.
  if (f < 0) return 0;
  if (f > 1) return 1;
  return f;
}

Real ExGaussianRV::Random() {
  const Real normal = StandardNormal->Random();
  const Real u = CurrentRNG->RealRNG();
  // A draw of exactly 0 would give an infinite exponential stage; it counts
  // as 0, as the Exponential family's own draws do.
  const Real exponential = u == 0 ? 0 : -std::log(u) / Rate;
  return Mu + Sigma * normal + exponential;
}

Real ExGaussianRV::Mean() { return Mu + 1 / Rate; }
Real ExGaussianRV::Variance() { return 1 / (Rate * Rate) + Sigma * Sigma; }

void ExGaussianUnitStart() {
  RegisterFamilyRow<ExGaussianRV>(
      {.Name = "ExGaussian",
       .NParms = 3,
       .ParmNames = "Mu,Sigma,Rate",
       .TypeCodes = "RRUUU",
       .CountMessage = "ExGaussian distribution requires 3 parameters."},
      [](ExGaussianRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3)); });
}

}  // namespace kestrum
