// The linear transformation Y = Multiply * X + Add of a basis distribution X,
// written LinearTrans(Basis(...),Multiply,Add). Its parameters are the
// basis's followed by Multiply and Add; its support is the basis's mapped
// (and swapped when Multiply is negative). Every operation evaluates the
// basis at the back-transformed point z = (x - Add) / Multiply.
#pragma once
#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class LinearTransRV : public DerivedRV {
 public:
  Real Multiply = 1;
  Real Add = 0;
  bool Increasing = true;  // Multiply > 0
  Component<> Basis{OwnsComponents};

  LinearTransRV();
  void Init(Real multiply, Real add);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;

 private:
  Real invMultiply_ = 1;     // 1 / Multiply
  Real densityFactor_ = 1;   // 1 / |Multiply| for a continuous basis, 1 for a discrete one
  Real Back(Real x) const { return (x - Add) * invMultiply_; }
  // Back(x), placed on the basis value x stands for when the basis is discrete.
  Real Point(Real x);
};

}  // namespace kestrum
