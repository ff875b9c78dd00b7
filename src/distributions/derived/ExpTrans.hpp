// The exponential Y = e^X of a basis X, written ExpTrans(Basis(...)); of a
// normal basis it is the log-normal. Its parameters are the basis's; every
// operation evaluates the basis at z = ln x, and the support is x > 0.
#pragma once
#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class ExpTransRV : public DerivedRV {
 public:
  Component<> Basis{OwnsComponents};

  ExpTransRV();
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

 private:
  Real Point(Real x);  // ln x, placed on the basis value x stands for when the basis is discrete
};

}  // namespace kestrum
