// The generalised error (exponential power) distribution with centre Mu,
// scale Scale and shape Shape: density proportional to
// exp(-|x - Mu|^Shape / (2 Scale)), symmetric about Mu (Shape 2 is a normal
// with variance Scale, Shape 1 a Laplace). |X - Mu|^Shape / (2 Scale Shape)
// is gamma with 1/Shape stages and rate Shape, so the distribution function
// and the quantile come from an embedded RNGamma of those parameters.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/families/RNGamma.hpp"

namespace kestrum {

class GenErrRV : public GenericRV {
 public:
  Real Mu = 0;
  Real Scale = 1;
  Real Shape = 2;
  Real Norm = 0;           // the density at Mu
  Real TwoScale = 2;       // 2 Scale
  Real ShapeTwoScale = 4;  // Shape 2 Scale
  RNGammaRV GammaPart;     // RNGamma(1 / Shape, Shape)

  GenErrRV();
  void Init(Real mu, Real scale, Real shape);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real CenMoment(int16_t k) override;
  Real Median() override;
  Real Mean() override;
  Real SkewCubeRoot() override;
  void PlotRange(Real& lo, Real& hi) override;

 private:
  Real invTwoScale_ = 0.5L;        // 1 / (2 Scale)
  Real invShapeTwoScale_ = 0.25L;  // 1 / (Shape 2 Scale)
  Real invShape_ = 0.5L;           // 1 / Shape
};
}  // namespace kestrum
