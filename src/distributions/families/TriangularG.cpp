#include "distributions/families/TriangularG.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilySupport.hpp"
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

Real TriangularGRV::ithParm(int16_t i) {
  switch (i) {
    case 1: return Min;
    case 2: return Peak;
    case 3: return Max;
    default: Warning(11, "Tried to retrieve illegal parameter in TriangularG"); return 0;
  }
}

void TriangularGRV::ResetParm(int16_t i, Real x) {
  switch (i) {
    case 1: Init(x, Peak, Max); break;
    case 2: Init(Min, x, Max); break;
    case 3: Init(Min, Peak, x); break;
    default: Warning(11, "Tried to reset illegal parameter of TriangularG"); break;
  }
}

void TriangularGRV::ParmsToVector(ParmVector& v) {
  if (v.NextIsFree()) v.PutPlain(Min);
  if (v.NextIsFree()) v.PutLowerBounded(Peak, Min);
  if (v.NextIsFree()) v.PutLowerBounded(Max, Peak);
}

void TriangularGRV::ParmsFromVector(ParmVector& v) {
  LastWarningCode = 0;
  Real min = Min;
  Real peak = Peak;
  Real max = Max;
  if (v.NextIsFree()) min = v.GetPlain();
  if (v.NextIsFree()) peak = v.GetLowerBounded(min);
  if (v.NextIsFree()) max = v.GetLowerBounded(peak);
  Init(min, peak, max);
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
