// The power transformation Y = X^Power of a basis X on non-negative values,
// written PowerTrans(Basis(...),Power), for a positive Power. Its parameters
// are the basis's followed by Power; every operation evaluates the basis at
// z = x^(1/Power).
#pragma once
#include <cmath>

#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class PowerTransRV : public DerivedRV {
 public:
  Real Power = 1;
  Real InvPower = 1;       // 1 / Power
  Real PowerMinusOne = 0;  // Power - 1
  Component<> Basis{OwnsComponents};

  PowerTransRV();
  void Init(Real power);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  // Over the basis, for a continuous basis (see PowerIntegralOverBasis).
  Real IntegralXToNxPDF(Real from, Real to, int16_t n) override;
  Real IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) override;
  Real InverseCDF(Real p) override;

 private:
  Real Forward(Real x) const { return std::pow(x, Power); }
  Real Back(Real y) const { return std::pow(y, InvPower); }
  // Back(x), placed on the basis value x stands for when the basis is discrete.
  Real Point(Real x);
};

}  // namespace kestrum
