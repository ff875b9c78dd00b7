#include "distributions/families/Exponential.hpp"

#include <cmath>
#include <memory>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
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
  Kind = RVKind::Continuous;
  NParms = 1;
  FitControl = std::string("R");
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance, Fn::SkewCubeRoot, Fn::Skewness,
                  Fn::Kurtosis, Fn::Random});
  Description = "Exponential";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
  SimplexTol1 = 0.1L;
  SimplexTol2 = 1e-7L;
  SimplexMaxIter = 10000;
  static constexpr ParmRow Rows[] = {LowerBounded<&ExponentialRV::Rate>(0)};
  static constexpr ParmTable Table{Rows, ReinitWith<&ExponentialRV::Init>,
                                  "Tried to retrieve illegal parameter in Exponential",
                                  "Tried to reset illegal parameter of Exponential"};
  UseParmTable(Table);
}

void ExponentialRV::Init(Real rate) {
  ClearCaches();
  Initialized = false;
  if (rate <= 0) {
    Warning(4, "Trying to initialize Exponential distrib. with negative rate.");
    return;
  }
  Rate = rate;
  LowerBound = 1e-35L / rate;
  UpperBound = 14 / rate;
  // The generic search inside the provisional bounds: 1 - 1e-35 is 1 in
  // extended precision, which the distribution function reaches only at the
  // provisional upper bound, so the search settles there.
  UpperBound = InverseCDFBySearch(1 - 1e-35L);
  if (BuildDescriptions) DescribeFamily(Description, "Exponential", {ParmText(rate)});
  Initialized = true;
}

Real ExponentialRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  return Rate * std::exp(-Rate * x);
}

Real ExponentialRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  return 1 - std::exp(-Rate * x);
}

Real ExponentialRV::InverseCDF(Real p) {
  if (p >= NearlyOne) return UpperBound;
  return -std::log(1 - p) / Rate;
}

Real ExponentialRV::Random() {
  const Real u = CurrentRNG->RealRNG();
  if (u == 0) return 0;
  return -std::log(u) / Rate;
}

Real ExponentialRV::Mean() { return 1 / Rate; }
Real ExponentialRV::Variance() { return 1 / (Rate * Rate); }
Real ExponentialRV::SkewCubeRoot() { return PowerOf(2 * PowerOf(Variance(), 1.5L), 1.0L / 3); }
Real ExponentialRV::Skewness() { return 2; }
Real ExponentialRV::Kurtosis() { return 9; }

void ExponentialUnitStart() {
  RegisterFamilyRow<ExponentialRV>({.Name = "Exponential",
                                    .NParms = 1,
                                    .ParmNames = "Rate",
                                    .TypeCodes = "RUUUU",
                                    .CountMessage = "Exponential distribution requires 1 parameter."},
                                   [](ExponentialRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1)); });
  standardExponentialObject = std::make_unique<ExponentialRV>();
  standardExponentialObject->Init(1);
  StandardExponential = standardExponentialObject.get();
}

}  // namespace kestrum
