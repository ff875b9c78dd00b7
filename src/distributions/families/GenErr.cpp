#include "distributions/families/GenErr.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr Real MinShape = 0.01L;

std::string ShapeText(Real shape) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6Lg", shape);
  return text;
}
}  // namespace

GenErrRV::GenErrRV() {
  static constexpr ParmRow Rows[] = {
      Plain<&GenErrRV::Mu>(),
      LowerBounded<&GenErrRV::Scale>(0),
      LowerBounded<&GenErrRV::Shape>(0)
  };
  static constexpr ParmTable Table{"GenErr", "RRR", Rows, ReinitWith<&GenErrRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::CenMoment, Fn::SkewCubeRoot, Fn::Kurtosis, Fn::Median});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
  // Variance and Kurtosis are marked but not replaced: they come from the
  // generic routes over the even central moments.
  TailLow = 1e-8L;
}

void GenErrRV::Init(Real mu, Real scale, Real shape) {
  BeginInit();
  if (scale <= 0) return RefuseParms("Tried to initialize GenErr distrib. with Scale <= 0");
  if (shape <= 0) return RefuseParms("Tried to initialize GenErr distrib. with Shape <= 0");
  // Below MinShape the normalising Gamma(1 + 1 / Shape) and 2^(1 / Shape)
  // leave the range of the numbers and the density is 0 everywhere.
  if (shape < MinShape)
    return RefuseParms("Tried to initialize GenErr distrib. with Shape " + ShapeText(shape) +
                       " < " + RealToStr(MinShape));
  Mu = mu;
  Scale = scale;
  Shape = shape;
  TwoScale = 2 * scale;
  ShapeTwoScale = shape * TwoScale;
  invTwoScale_ = 1 / TwoScale;
  invShapeTwoScale_ = 1 / ShapeTwoScale;
  invShape_ = 1 / shape;
  GammaPart.Init(invShape_, shape);
  Norm = 1 / (GammaFn(1 + invShape_) * PowerOf(2, 1 + invShape_) * PowerOf(scale, invShape_));
  LowerBound = InverseCDF(TailLow);
  UpperBound = 2 * mu - LowerBound;
  AcceptParms({mu, scale, shape});
}

// The density and distribution function follow the formula on the whole
// line; the practical bounds serve the numerical routes only.
Real GenErrRV::PDF(Real x) {
  return Norm * FastExp(-PowerOf(std::fabs(x - Mu), Shape) * invTwoScale_);
}

Real GenErrRV::CDF(Real x) {
  const Real y = x - Mu;
  const Real g = GammaPart.CDF(PowerOf(std::fabs(y), Shape) * invShapeTwoScale_) / 2;
  return y < 0 ? 0.5L - g : 0.5L + g;
}

Real GenErrRV::InverseCDF(Real p) {
  const bool up = p >= 0.5L;
  const Real q = 2 * std::fabs(p - 0.5L);
  const Real d = PowerOf(ShapeTwoScale * GammaPart.InverseCDF(q), invShape_);
  return up ? Mu + d : Mu - d;
}

Real GenErrRV::Mean() { return Mu; }
Real GenErrRV::Median() { return Mu; }
Real GenErrRV::SkewCubeRoot() { return 0; }

Real GenErrRV::CenMoment(int16_t k) {
  if (k % 2 != 0) return 0;
  return GenericRV::CenMoment(k);
}

void GenErrRV::PlotRange(Real& lo, Real& hi) {
  // Widen a symmetric range about Mu until the density at its ends has
  // fallen to a hundredth of the peak.
  const Real floor = PDF(Mu) / 100;
  Real w = Scale;
  while (PDF(Mu - w) > floor) w *= 1.1L;
  lo = Mu - w;
  hi = Mu + w;
}

void GenErrUnitStart() {
  RegisterFamilyRow<GenErrRV>(
      {"GenErr", 3, "Mu,Scale,Shape", "RRRUU", "GenErr distribution requires 3 parameters."},
      InitWithArgs<&GenErrRV::Init>);
}

}  // namespace kestrum
