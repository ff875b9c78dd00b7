// The arcsine transformation Y = arcsin(sqrt(Phi(X/2))) of a basis X, Phi
// the standard normal distribution function, written ArcsinTrans(Basis(...)).
// It maps any basis into [0, pi/2]. Its parameters are the basis's; the
// back-transformation is z = 2 Phi^-1(sin^2 y), with the standard normal's
// quantile (Abramowitz and Stegun 26.2.23), and the density of a continuous
// basis is the difference quotient of the distribution function.
#pragma once
#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class ArcsinTransRV : public DerivedRV {
 public:
  Component<> Basis{OwnsComponents};

  ArcsinTransRV();
  void Init();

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
  void ResetParm(int16_t i, Real x) override;

  static Real Forward(Real x);  // g(x) = arcsin(sqrt(Phi(x/2)))
  static Real Back(Real y);     // g^-1(y) = 2 Phi^-1(sin^2 y)

 private:
  Real Point(Real x);  // Back(x), placed on the basis value x stands for when the basis is discrete
};

}  // namespace kestrum
