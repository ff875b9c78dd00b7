// Fisher's F distribution with DfNumer and DfDenom degrees of freedom. It
// holds a Beta(DfNumer/2, DfDenom/2) object: F = (d2/d1) y / (1 - y) for a
// beta variable y, which gives its quantile and random values.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/families/Beta.hpp"

namespace kestrum {

class FRV : public GenericRV {
 public:
  Real DfNumer = 1;
  Real DfDenom = 1;
  Real N1 = 1;    // copy of DfNumer
  Real N2 = 1;    // copy of DfDenom
  Real LnN1 = 0;  // ln N1
  Real LnN2 = 0;  // ln N2
  BetaRV BetaPart;

  FRV();
  void Init(Real dfNumer, Real dfDenom);

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real RawMoment(int16_t k) override;
  Real Mean() override;
  Real Variance() override;

 private:
  // ln of the density's constant factor.
  Real lnDensityConst_ = 0;
  Real lnInvBeta_ = 0;        // -ln B(d1/2, d2/2)
  bool numerLarger_ = false;  // d1 > d2: the density's other arrangement
};
}  // namespace kestrum
