#include "distributions/families/Lilliefors.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

LillieforsRV::LillieforsRV() {
  Kind = RVKind::Continuous;
  NParms = 1;
  FitControl = std::string("I");
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::CDF});
  Description = "Lilliefors";
  InversePrecisionP = 1e-8L;
  InversePrecisionX = 1e-8L;
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
  SimplexTol1 = 1;
  SimplexTol2 = 1;
  static constexpr ParmRow Rows[] = {LowerBounded<&LillieforsRV::SampleSize>(1)};
  static constexpr ParmTable Table{Rows, ReinitWith<&LillieforsRV::Init>,
                                  "Tried to retrieve illegal parameter in Lilliefors",
                                  "Tried to reset illegal parameter of Lilliefors"};
  UseParmTable(Table);
}

void LillieforsRV::Init(int16_t sampleSize) {
  ClearCaches();
  Initialized = false;
  if (sampleSize < 5) {
    Warning(4, "Tried to initialize Lilliefors distribution with SampleSize < 5.");
    return;
  }
  SampleSize = sampleSize;
  LowerBound = 0;
  UpperBound = 1;
  if (BuildDescriptions) DescribeFamily(Description, "Lilliefors", {IntToStr(sampleSize)});
  Initialized = true;
}

Real LillieforsRV::CDF(Real d) {
  Real m = SampleSize;
  if (SampleSize > 100) {
    d *= PowerOf(SampleSize / 100.0L, 0.49L);
    m = 100;
  }
  const Real mShift = m + 2.78019L;
  const Real p = std::exp(-7.01256L * d * d * mShift + 2.99587L * d * std::sqrt(mShift) - 0.122119L +
                          0.974598L / std::sqrt(m) + 1.67997L / m);
  return p <= 1 ? 1 - p : 0;
}

void LillieforsUnitStart() {
  RegisterFamilyRow<LillieforsRV>({.Name = "Lilliefors",
                                   .NParms = 1,
                                   .ParmNames = "SampleSize",
                                   .TypeCodes = "IUUUU",
                                   .CountMessage = "Lilliefors distribution requires 1 parameters."},
                                  [](LillieforsRV& rv, const ParsedCommand& p) { rv.Init(ArgRounded(p, 1)); });
}

}  // namespace kestrum
