// The reciprocal Y = 1/X of a basis X that lies on one side of 0, written
// InverseTrans(Basis(...)); of a gamma basis it is the inverse gamma. Its
// parameters are the basis's; every operation evaluates the basis at
// z = 1/x. The quantile is found by the generic search.
#pragma once
#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class InverseTransRV : public DerivedRV {
 public:
  int16_t Side = 1;    // 1: basis non-negative; -1: non-positive; 0: spanning zero
  Real CDFAtZero = 0;  // basis CDF(0), when it spans zero
  Component<> Basis{OwnsComponents};

  InverseTransRV();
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

 private:
  Real Point(Real x);  // 1/x, placed on the basis value x stands for when the basis is discrete
};

}  // namespace kestrum
