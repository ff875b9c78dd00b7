#include "distributions/families/Geary.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/families/FamilySupport.hpp"
#include "distributions/families/Normal.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr Real GearyMean = 0.7979L;
constexpr Real GearySD1 = 0.2123L;  // standard deviation for one observation
}  // namespace

GearyRV::GearyRV() {
  Kind = RVKind::Continuous;
  NParms = 1;
  FitControl = std::string("I");
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::CDF, Fn::InverseCDF});
  Description = "Geary";
  SimplexTol1 = 1;
  SimplexTol2 = 1;
}

void GearyRV::Init(int16_t sampleSize) {
  ClearCaches();
  Initialized = false;
  if (sampleSize < 1) {
    Warning(4, "Tried to initialize Geary distribution with sample size < 1.");
    return;
  }
  SampleSize = sampleSize;
  SqrtN = std::sqrt(static_cast<Real>(sampleSize));
  LowerBound = 0;
  UpperBound = InverseCDF(1 - 1e-35L);
  if (BuildDescriptions) DescribeFamily(Description, "Geary", {IntToStr(sampleSize)});
  Initialized = true;
}

Real GearyRV::CDF(Real a) { return StandardNormal->CDF((a - GearyMean) * SqrtN / GearySD1); }

Real GearyRV::InverseCDF(Real p) { return GearyMean + GearySD1 * StandardNormal->InverseCDF(p) / SqrtN; }

Real GearyRV::ithParm(int16_t i) {
  if (i == 1) return SampleSize;
  Warning(11, "Tried to retrieve illegal parameter in Geary");
  return 0;
}

void GearyRV::ResetParm(int16_t i, Real x) {
  if (i == 1) {
    Init(RoundToInt16(x));
  } else {
    Warning(11, "Tried to reset illegal parameter of Geary");
  }
}

void GearyRV::ParmsToVector(ParmVector& v) {
  if (v.NextIsFree()) v.PutLowerBounded(SampleSize, 1);
}

void GearyRV::ParmsFromVector(ParmVector& v) {
  LastWarningCode = 0;
  int16_t n = SampleSize;
  if (v.NextIsFree()) n = RoundToInt16(v.GetLowerBounded(1));
  Init(n);
}

void GearyUnitStart() {
  RegisterFamilyRow<GearyRV>({.Name = "Geary",
                              .NParms = 1,
                              .ParmNames = "SampleSize",
                              .TypeCodes = "IUUUU",
                              .CountMessage = "Geary distribution requires 1 parameter."},
                             [](GearyRV& rv, const ParsedCommand& p) { rv.Init(ArgRounded(p, 1)); });
}

}  // namespace kestrum
