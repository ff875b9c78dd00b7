/*
 * Gives the density and distribution function of a triangle whose peak may lie off centre. Init
 * stores the height, the two slopes and the probability up to the peak, and PDF and CDF then only
 * choose a side and evaluate it.
 */
#include "distributions/families/TriangularG.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

TriangularGRV::TriangularGRV() {
  static constexpr ParmRow Rows[] = {
      Plain<&TriangularGRV::Min>(),
      AboveParm<&TriangularGRV::Peak>(1),
      AboveParm<&TriangularGRV::Max>(2)
  };
  static constexpr ParmTable Table{"TriangularG", "RRR", Rows, ReinitWith<&TriangularGRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF});
}

void TriangularGRV::Init(Real min, Real peak, Real max) {
  BeginInit();
  if (min >= max || peak < min || peak > max)
    return RefuseParms("Trying to initialize TriangularG distrib. without Min <= Peak <= Max.");
  Min = min;
  Max = max;
  Peak = peak;
  Height = 2 / (max - min);
  // Area of the rising side; for 0, 1, 4 the Height is 0.5 and PeakCDF is 0.25.
  PeakCDF = Height * (peak - min) / 2;
  // The tests avoid a division by zero when the peak sits at an end.
  riseSlope_ = peak > min ? Height / (peak - min) : 0;
  fallSlope_ = max > peak ? Height / (max - peak) : 0;
  LowerBound = min;
  UpperBound = max;
  AcceptParms({min, peak, max});
}

Real TriangularGRV::PDF(Real x) {
  if (x <= Min || x >= Max) return 0;
  if (x == Peak) return Height;
  if (x < Peak) return riseSlope_ * (x - Min);
  return fallSlope_ * (Max - x);
}

Real TriangularGRV::CDF(Real x) {
  if (x <= Min) return 0;
  if (x >= Max) return 1;
  if (x == Peak) return PeakCDF;
  if (x < Peak) {
    const Real d = x - Min;
    return riseSlope_ * d * d / 2;
  }
  // Subtracts the triangle still beyond x: for 0, 1, 4 and x = 2 that is (1/6) * 4 / 2, so the
  // result is 2/3.
  const Real d = Max - x;
  return 1 - fallSlope_ * d * d / 2;
}

void TriangularGUnitStart() {
  RegisterFamilyRow<TriangularGRV>(
      {"TriangularG", 3, "Min,Peak,Max", "RRRUU", "TriangularG distribution requires 3 parameters."},
      InitWithArgs<&TriangularGRV::Init>);
}

}  // namespace kestrum
