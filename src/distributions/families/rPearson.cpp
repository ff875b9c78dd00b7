/*
 * Computes the distribution of a correlation coefficient by mapping r to a t variable and back.
 * Init must succeed before PDF, CDF or InverseCDF is used, since it sets the density's constant
 * and exponent and the embedded t. CDF and InverseCDF pass through that t, while PDF works from
 * the stored constants.
 */
#include "distributions/families/rPearson.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

rPearsonRV::rPearsonRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&rPearsonRV::SampleSize>(3)};
  static constexpr ParmTable Table{"rPearson", "I", Rows, ReinitWith<&rPearsonRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean});
  SetSearch(1, 1);
  SqrtPi = GammaFn(0.5L);
}

void rPearsonRV::Init(int32_t sampleSize) {
  BeginInit();
  if (sampleSize < 3) return RefuseParms("Tried to initialize r distrib. with sample size < 3.");
  SampleSize = sampleSize;
  Df = sampleSize - 2;
  const Real n = sampleSize;
  densityConst_ = std::exp(LnGamma((n - 1) / 2) - LnGamma((n - 2) / 2)) / SqrtPi;
  densityPower_ = (n - 4) / 2;
  TPart.Init(Df);
  // TPart has to be initialized by now, because InverseCDF goes through it. Symmetry about 0 gives
  // the upper bound.
  LowerBound = InverseCDF(1e-6L);
  UpperBound = -LowerBound;
  AcceptParms({static_cast<Real>(sampleSize)});
}

Real rPearsonRV::PDF(Real r) {
  // With SampleSize 3 the exponent is -1/2, so the power would divide by zero at either end.
  if (r <= -1 || r >= 1) return 0;
  return densityConst_ * PowerOf(1 - r * r, densityPower_);
}

Real rPearsonRV::CDF(Real r) {
  // At and beyond +-1 the transformation to t is undefined.
  if (r <= -1) return 0;
  if (r >= 1) return 1;
  return TPart.CDF(r * std::sqrt(Df / (1 - r * r)));
}

Real rPearsonRV::InverseCDF(Real p) {
  const Real t = TPart.InverseCDF(p);
  const Real u = t * t / Df;
  // The root loses the sign, which is restored from t. With Df = 1 and t = -1, u is 1 and r is
  // -0.7071.
  const Real r = std::sqrt(u / (u + 1));
  return t < 0 ? -r : r;
}

Real rPearsonRV::Mean() { return 0; }

void rPearsonUnitStart() {
  RegisterFamilyRow<rPearsonRV>({.Name = "rPearson",
                                 .NParms = 1,
                                 .ParmNames = "SampleSize",
                                 .TypeCodes = "IUUUU",
                                 .CountMessage = "rPearson distribution requires 1 parameter."},
                                [](rPearsonRV& rv, const ParsedCommand& p) {
                                  rv.Init(RoundToInt32(ArgReal(p, 1)));
                                });
}

}  // namespace kestrum
