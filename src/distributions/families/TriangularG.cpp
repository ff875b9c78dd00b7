#include "distributions/families/TriangularG.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

TriangularGRV::TriangularGRV() {
  Kind = RVKind::Continuous;
  NParms = 3;
  FitControl = "RRR";
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF});
  Description = "TriangularG";
  static constexpr ParmRow Rows[] = {
      Plain<&TriangularGRV::Min>(),
      AboveParm<&TriangularGRV::Peak>(1),
      AboveParm<&TriangularGRV::Max>(2)
  };
  static constexpr ParmTable Table{Rows, ReinitWith<&TriangularGRV::Init>,
                                  "Tried to retrieve illegal parameter in TriangularG",
                                  "Tried to reset illegal parameter of TriangularG"};
  UseParmTable(Table);
}

void TriangularGRV::Init(Real min, Real peak, Real max) {
  ClearCaches();
  Initialized = false;
  if (min >= max || peak < min || peak > max) {
    Warning(4, "Trying to initialize TriangularG distrib. without Min <= Peak <= Max.");
    return;
  }
  Min = min;
  Max = max;
  Peak = peak;
  Height = 2 / (max - min);
  PeakCDF = Height * (peak - min) / 2;
  riseSlope_ = peak > min ? Height / (peak - min) : 0;
  fallSlope_ = max > peak ? Height / (max - peak) : 0;
  LowerBound = min;
  UpperBound = max;
  if (BuildDescriptions)
    Description = DescribeFamily("TriangularG", {RealToStr(min), RealToStr(peak), RealToStr(max)});
  Initialized = true;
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
  const Real d = Max - x;
  return 1 - fallSlope_ * d * d / 2;
}

void TriangularGUnitStart() {
  RegisterFamilyRow<TriangularGRV>(
      {.Name = "TriangularG",
       .NParms = 3,
       .ParmNames = "Min,Peak,Max",
       .TypeCodes = "RRRUU",
       .CountMessage = "TriangularG distribution requires 3 parameters."},
      [](TriangularGRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3)); });
}

}  // namespace kestrum
