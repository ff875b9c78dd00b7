/*
 * Works out a symmetric triangular distribution from closed formulas. Init derives Peak and Slope
 * from the two ends, and the density, quantiles and random draws read these stored values, so new
 * ends have to go through Init. CDF takes its height from PDF, and InverseCDF undoes the same area
 * formula.
 */
#include "distributions/families/Triangular.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

TriangularRV::TriangularRV() {
  static constexpr ParmRow Rows[] = {Plain<&TriangularRV::Min>(), AboveParm<&TriangularRV::Max>(1)};
  static constexpr ParmTable Table{"Triangular", "RR", Rows, ReinitWith<&TriangularRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::SkewCubeRoot, Fn::Kurtosis, Fn::Random});
}

void TriangularRV::Init(Real min, Real max) {
  BeginInit();
  // Equal ends are refused too, since Slope divides by the squared width.
  if (min >= max) return RefuseParms("Trying to initialize Triangular distrib. with Min >= Max.");
  Min = min;
  Max = max;
  Peak = (min + max) / 2;
  const Real width = max - min;
  // The density climbs to 2 / width over half the width; a width of 2 gives a peak of 1 and a
  // Slope of 1.
  Slope = 4 / (width * width);
  LowerBound = min;
  UpperBound = max;
  AcceptParms({min, max});
}

Real TriangularRV::PDF(Real x) {
  if (x <= Min || x >= Max) return 0;
  if (x <= Peak) return (x - Min) * Slope;
  return (Max - x) * Slope;
}

Real TriangularRV::CDF(Real x) {
  if (x <= Min) return 0;
  if (x >= Max) return 1;
  // The area of the triangle up to x (or beyond it), through the density.
  const Real f = PDF(x);
  if (x <= Peak) return (x - Min) * f / 2;
  return 1 - (Max - x) * f / 2;
}

Real TriangularRV::InverseCDF(Real p) {
  if (p < 0 || p > 1) {
    Warning(5, "Requested TriangularRV.InverseCDF of P = " + ShortRealToStr(p));
    // The nearest end of the support.
    return p < 0 ? Min : Max;
  }
  // Solves p = Slope * d^2 / 2 for the distance d from the nearer end. On [0, 1], p = 0.125 gives
  // d = sqrt(0.25 / 4) = 0.25.
  if (p <= 0.5L) return Min + std::sqrt(2 * p / Slope);
  return Max - std::sqrt(2 * (1 - p) / Slope);
}

Real TriangularRV::Random() {
  const Real u1 = CurrentRNG->RealRNG();
  const Real u2 = CurrentRNG->RealRNG();
  return Peak + (u1 - u2) * (Peak - Min);
}

Real TriangularRV::Mean() { return Peak; }

Real TriangularRV::Variance() {
  const Real width = Max - Min;
  return width * width / 24;
}

Real TriangularRV::SkewCubeRoot() { return 0; }
// The plain fourth standardized moment; the excess over 3 would be -0.6.
Real TriangularRV::Kurtosis() { return 2.4L; }

void TriangularUnitStart() {
  RegisterFamilyRow<TriangularRV>(
      {"Triangular", 2, "Min,Max", "RRUUU", "Triangular distribution requires 2 parameters."},
      InitWithArgs<&TriangularRV::Init>);
}

}  // namespace kestrum
