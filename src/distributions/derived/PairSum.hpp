// The shared part of the sum X1 + X2 (Convolution) and the difference
// X1 - X2 (Difference) of two independent distributions: the two
// components, whose parameters are the object's (X1's then X2's); the kind
// (discrete when both components are, continuous otherwise); the bounds; the
// density and the distribution function by one integral over X1's value
// when both are continuous (adaptive Gauss-Legendre on panels cut at the
// summands' quantiles), or by a sum over the values of the discrete one, or,
// for normal summands, as the normal they make; and, for a discrete result, the
// sorted table of its possible values (each value of X1 with each of X2),
// made at Init so that the distribution function, quantiles and moments of
// a sum of discrete distributions can walk them.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "distributions/core/MassPoints.hpp"
#include "distributions/derived/DerivedRV.hpp"
#include "distributions/families/Normal.hpp"

namespace kestrum {

class PairSumRV : public DerivedRV {
 public:
  Component<> X1{OwnsComponents};
  Component<> X2{OwnsComponents};

  ~PairSumRV() override;

  void Init();

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;

  // Most pairs of values enumerated for a discrete result; beyond it the
  // result has no table of values.
  static constexpr std::size_t MaxPairs = 250000;

  // The family's messages.
  struct Texts {
    const char* Name;
    const char* Uninitialised;  // Init with a component missing or not initialised
    const char* NoConvergence;  // the density's integral did not converge
    const char* MixedKind;      // a Mixed component
  };

 protected:
  // sign +1: X1 + X2; -1: X1 - X2.
  PairSumRV(int sign, const Texts& texts, const ParmTable& table);

  // The description: the family's own.
  virtual void DescribeSum() = 0;

  int sign_;
  Texts texts_;

 private:
  void Enumerate();
  // The integral of f over [lo, hi] in X1's value (overX1) or X2's, where
  // the other summand's value p is met at c + k p.
  template <class Fn>
  QuadratureResult Integrate(Fn f, Real lo, Real hi, bool overX1, Real c, Real k);

  // A sum or difference of normals is the normal with the means added (or
  // subtracted) and the variances added: its density and distribution
  // function are then this object's, set at Init.
  bool normalSum_ = false;
  NormalRV normal_;

  std::array<Real, MaxMassPoints> points1_{};  // where X1's probability lies
  std::array<Real, MaxMassPoints> points2_{};  // where X2's probability lies
  int nPoints1_ = 0;
  int nPoints2_ = 0;
  std::vector<Real> values_;  // the possible values of a discrete result, ascending
};

}  // namespace kestrum
