/*
 * Evaluates a parameterless distribution directly from the cosine and sine. Since there is nothing
 * to fit, the constructor sets up an empty parameter list by hand instead of using a parameter
 * table, and Init only clears caches, sets the bounds and marks the object ready.
 */
#include "distributions/families/Cosine.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilyUnits.hpp"

namespace kestrum {

namespace {
// The density falls to 0 here and its integral from 0 reaches sin(pi/2) = 1, so no normalising
// factor is needed.
constexpr Real HalfPi = std::numbers::pi_v<Real> / 2;
}  // namespace

CosineRV::CosineRV() {
  Kind = RVKind::Continuous;
  NParms = 0;
  FitControl.clear();
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF});
  Description = "Cosine";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
}

void CosineRV::Init() {
  ClearCaches();
  LowerBound = 0;
  UpperBound = HalfPi;
  Description = "Cosine";
  Initialized = true;
}

Real CosineRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  return std::cos(x);
}

// The cut-offs are the fixed ends of the support, whereas the density tests the bounds Init
// stores. At x = pi/6 the result is 0.5, the median.
Real CosineRV::CDF(Real x) {
  if (x < 0) return 0;
  if (x >= HalfPi) return 1;
  return std::sin(x);
}

void CosineRV::ParmsToVector(ParmVector&) {}
void CosineRV::ParmsFromVector(ParmVector&) {}

void CosineUnitStart() {
  RegisterFamilyRow<CosineRV>({.Name = "Cosine",
                               .NParms = 0,
                               .ParmNames = "",
                               .TypeCodes = "UUUUU",
                               .CountMessage = "Cosine distribution requires 0 parameters."},
                              [](CosineRV& rv, const ParsedCommand&) { rv.Init(); });
}

}  // namespace kestrum
