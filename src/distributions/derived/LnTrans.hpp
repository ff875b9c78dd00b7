// The logarithm Y = ln X of a basis X on positive values, written
// LnTrans(Basis(...)). Its parameters are the basis's; every operation
// evaluates the basis at z = e^x.
#pragma once
#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class LnTransRV : public DerivedRV {
 public:
  Component<> Basis{OwnsComponents};

  LnTransRV();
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
  Real Point(Real x);  // e^x, placed on the basis value x stands for when the basis is discrete
};

}  // namespace kestrum
