#include "distributions/families/Logistic.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

LogisticRV::LogisticRV() {
  Kind = RVKind::Continuous;
  NParms = 2;
  FitControl = "RR";
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::SkewCubeRoot, Fn::Kurtosis});
  Description = "Logistic";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
  static constexpr ParmRow Rows[] = {Plain<&LogisticRV::Mu>(), LowerBounded<&LogisticRV::Beta>(0)};
  static constexpr ParmTable Table{Rows, ReinitWith<&LogisticRV::Init>,
                                  "Tried to retrieve illegal parameter in Logistic",
                                  "Tried to reset illegal parameter of Logistic"};
  UseParmTable(Table);
}

void LogisticRV::Init(Real mu, Real beta) {
  ClearCaches();
  Initialized = false;
  if (beta <= 0) {
    Warning(4, "Trying to initialize Logistic distrib. with negative/zero beta.");
    return;
  }
  Mu = mu;
  Beta = beta;
  invBeta_ = 1 / beta;
  LowerBound = InverseCDF(1e-6L);
  UpperBound = InverseCDF(NearlyOne);
  if (BuildDescriptions) Description = DescribeFamily("Logistic", {RealToStr(mu), RealToStr(beta)});
  Initialized = true;
}

Real LogisticRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  const Real e = std::exp((x - Mu) * invBeta_);
  const Real onePlus = 1 + e;
  return e * invBeta_ / (onePlus * onePlus);
}

Real LogisticRV::CDF(Real x) {
  const Real l = (Mu - x) * invBeta_;
  if (l > MaxLnArg) return 0;
  return 1 / (1 + std::exp(l));
}

Real LogisticRV::InverseCDF(Real p) {
  // The quantile runs off to infinity at 0 and 1; there (and beyond) the
  // practical support ends.
  if (p <= 0) return LowerBound;
  if (p >= 1) return UpperBound;
  return Mu + Beta * std::log(p / (1 - p));
}

Real LogisticRV::Mean() { return Mu; }

Real LogisticRV::Variance() {
  const Real piBeta = std::numbers::pi_v<Real> * Beta;
  return piBeta * piBeta / 3;
}

Real LogisticRV::SkewCubeRoot() { return 0; }
Real LogisticRV::Kurtosis() { return 4.2L; }

void LogisticUnitStart() {
  RegisterFamilyRow<LogisticRV>({.Name = "Logistic",
                                 .NParms = 2,
                                 .ParmNames = "Mu,Beta",
                                 .TypeCodes = "RRUUU",
                                 .CountMessage = "Logistic distribution requires 2 parameters."},
                                [](LogisticRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2)); });
}

}  // namespace kestrum
