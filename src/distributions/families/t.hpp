// Student's t distribution with Df degrees of freedom. Its distribution
// function and random values come from an embedded F(1, Df): t^2 is F(1, Df).
// Above 50000 degrees of freedom it is a normal with the t's own mean and
// standard deviation, held in a Normal object built at the first such Init.
#pragma once
#include <optional>

#include "distributions/core/GenericRV.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/F.hpp"
#include "distributions/families/Normal.hpp"

namespace kestrum {

// The value the moments of t report when they do not exist.
inline constexpr Real tMissingMoment = -919191.91L;

class tRV : public GenericRV {
 public:
  Real Df = 1;
  Real LnGammaA = 0;  // ln Gamma((Df + 1)/2)
  Real LnGammaB = 0;  // ln Gamma(Df/2)
  Real SqrtPiDf = 1;  // sqrt(pi Df)
  FRV FPart;
  std::optional<NormalRV> NormalPart;  // built at the first Init that needs it
  bool MomentWarned = false;           // the missing-moment warning was given
  bool NormalBuilt = false;
  bool UseNormal = false;

  tRV();
  void Init(Real df);

  Real Random() override;
  Real PDF(Real x) override;
  Real LnLikelihood(int32_t n, const Real x[]) override;
  Real CDF(Real x) override;
  Real Mean() override;
  Real Variance() override;
  Real SkewCubeRoot() override;
  Real Kurtosis() override;
  void ResetParm(int16_t i, Real x) override;

 private:
  Real lnDensityConst_ = 0;  // LnGammaA - LnGammaB
  Real halfDfPlus1_ = 1;     // (1 + Df)/2
  Real lnDensityScale_ = 0;  // lnDensityConst_ - ln SqrtPiDf
  FactorRange squares_;      // of the product of the (1 + x^2 / Df)
};
}  // namespace kestrum
