// The Cauchy distribution with a location and a scale: density
// 1 / (pi Scale (1 + z^2)), z = (x - Location) / Scale, on the whole line.
// It has no moments and no moment-generating function; those requests and a
// fit by moments are refused with a warning. The practical support runs from
// the 1e-4 to the 1 - 1e-4 quantile.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/LnDensity.hpp"

namespace kestrum {

class CauchyRV : public GenericRV {
 public:
  Real Location = 0;
  Real Scale = 1;
  Real InvPi = 0;   // 1 / pi
  Real Height = 0;  // 1 / (pi Scale), the density at Location

  CauchyRV();
  void Init(Real location, Real scale);

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real MGF(Real t) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;
  Real CenMoment(int16_t k) override;
  void MomentFit(int32_t n, const Real targets[], const std::string& fitControl) override;

  Real LnLikelihood(int32_t n, const Real x[]) override;

 private:
  Real invScale_ = 1;  // 1 / Scale
  Real lnHeight_ = 0;  // ln Height
  FactorRange squares_;  // of the product of the (1 + z^2)
};
}  // namespace kestrum
