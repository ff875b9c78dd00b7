#include "distributions/families/Geary.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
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
  static constexpr ParmRow Rows[] = {LowerBounded<&GearyRV::SampleSize>(1)};
  static constexpr ParmTable Table{Rows, ReinitWith<&GearyRV::Init>,
                                  "Tried to retrieve illegal parameter in Geary",
                                  "Tried to reset illegal parameter of Geary"};
  UseParmTable(Table);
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

void GearyUnitStart() {
  RegisterFamilyRow<GearyRV>({.Name = "Geary",
                              .NParms = 1,
                              .ParmNames = "SampleSize",
                              .TypeCodes = "IUUUU",
                              .CountMessage = "Geary distribution requires 1 parameter."},
                             [](GearyRV& rv, const ParsedCommand& p) { rv.Init(ArgRounded(p, 1)); });
}

}  // namespace kestrum
