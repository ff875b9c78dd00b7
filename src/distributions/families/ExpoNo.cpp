/*
 * Carries a standard normal into (0, 1) through the increasing map T. Init sends the normal's
 * bounds through it and Random sends a draw, while CDF goes back by the logit. StandardNormal must
 * exist before any of them is called.
 */
#include "distributions/families/ExpoNo.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ExpoNoRV::ExpoNoRV() {
  static constexpr ParmRow Rows[] = {Plain<&ExpoNoRV::Mu>(), LowerBounded<&ExpoNoRV::Sigma>(0)};
  static constexpr ParmTable Table{"ExpoNo", "RR", Rows, ReinitWith<&ExpoNoRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::CDF, Fn::Random});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void ExpoNoRV::Init(Real mu, Real sigma) {
  BeginInit();
  if (sigma <= 0)
    return RefuseParms("Trying to initialize ExpoNo distrib. with negative standard deviation.");
  Mu = mu;
  Sigma = sigma;
  // T rises with z because Sigma is positive, so the bounds keep their order.
  LowerBound = T(StandardNormal->LowerBound);
  UpperBound = T(StandardNormal->UpperBound);
  AcceptParms({mu, sigma});
}

Real ExpoNoRV::T(Real z) const {
  // e/(1 + e), written as 1/(1 + 1/e) for a positive exponent so that a
  // large exponent gives 1 rather than inf/inf.
  const Real a = Sigma * z + Mu;
  if (a > 0) return 1 / (1 + std::exp(-a));
  const Real e = std::exp(a);
  return e / (1 + e);
}

Real ExpoNoRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x >= UpperBound) return 1;
  // The test above leaves x below UpperBound, which is at most 1, so 1 - x stays positive. With Mu
  // 0 and Sigma 1, x = 0.75 gives ln 3 = 1.0986 and a probability of about 0.864.
  return StandardNormal->CDF((std::log(x / (1 - x)) - Mu) / Sigma);
}

Real ExpoNoRV::Random() { return T(StandardNormal->Random()); }

void ExpoNoUnitStart() {
  RegisterFamilyRow<ExpoNoRV>(
      {"ExpoNo", 2, "Mu,Sigma", "RRUUU", "ExpoNo distribution requires 2 parameters."},
      InitWithArgs<&ExpoNoRV::Init>);
}

}  // namespace kestrum
