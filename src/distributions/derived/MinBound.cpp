#include "distributions/derived/MinBound.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/derived/OrdBinary.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

MinBoundRV::MinBoundRV() {
  Description = "MinBound";
  static constexpr ParmRow Rows[] = {ComponentRowOf<&MinBoundRV::X>(), ComponentRowOf<&MinBoundRV::Y>()};
  static constexpr ParmTable Table{"MinBound", "", Rows, ReinitWith<&MinBoundRV::Init>,
                                   "Tried to retrieve illegal parameter in MinBound", nullptr,
                                   BeyondRange::Warn, false, true};
  UseParmTable(Table);
  MarkClosedForm({Fn::PDF, Fn::CDF});
  Parms.Init(FitControl, true);
}

void MinBoundRV::Init() {
  Initialized = false;
  if (!X || !X->Initialized || !Y || !Y->Initialized) {
    Refuse("Tried to initialize MinBound distribution before its racers.");
    EndRun(1);
  }
  ClearComponentCaches({X.get(), Y.get()});
  TakeParmsFromTable();
  // Racers of different kinds have no common support to bound.
  if (X->Kind != Y->Kind) {
    Description = "UNKNOWN";
    Warning(15, "MinBound racers must have the same distribution type.");
    return;
  }
  Kind = X->Kind;
  NValues = 0;
  if (Kind == RVKind::Discrete) {
    MergeComponentValues(*X, *Y, values_);
    NValues = static_cast<int32_t>(values_.size()) - 1;
  }
  Describe("MinBound", {X->Description, Y->Description});
  LowerBound = std::min(X->LowerBound, Y->LowerBound);
  UpperBound = std::min(X->UpperBound, Y->UpperBound);
  // Where the bound reaches 1: the smallest x with F_X + F_Y >= 1, by
  // bisection down to adjacent reals (a quantile search for p = 1 stops at
  // the first point it meets where the sum is 1, anywhere on the flat part).
  if (Kind != RVKind::Discrete && CDF(UpperBound) >= 1) {
    Real below = LowerBound;
    Real above = UpperBound;
    for (int i = 0; i < 200 && CDF(below) < 1; ++i) {
      const Real mid = below + (above - below) / 2;
      if (!(mid > below && mid < above)) break;
      if (CDF(mid) >= 1) above = mid;
      else below = mid;
    }
    UpperBound = above;
  }
  Accept();
}

Real MinBoundRV::CDF(Real x) {
  const Real s = X->CDF(x) + Y->CDF(x);
  return s > 1 ? 1 : s;
}

Real MinBoundRV::PDF(Real x) {
  if (Kind != RVKind::Continuous) return GenericRV::PDF(x);
  // The upper bound is the first point where the sum reaches 1; the density
  // keeps its value there, so that it is continuous on the support.
  if (x != UpperBound && X->CDF(x) + Y->CDF(x) >= 1) return 0;
  return X->PDF(x) + Y->PDF(x);
}

bool MinBoundRV::LegalValue(Real x) {
  if (Kind == RVKind::Continuous) return GenericRV::LegalValue(x);
  return X->LegalValue(x) || Y->LegalValue(x);
}

Real MinBoundRV::NearestLegal(Real x) {
  if (Kind == RVKind::Continuous) return GenericRV::NearestLegal(x);
  const Real a = X->NearestLegal(x);
  const Real b = Y->NearestLegal(x);
  return std::fabs(a - x) < std::fabs(b - x) ? a : b;
}

Real MinBoundRV::IthValue(int32_t i) {
  if (i < 1 || i > NValues) return 0;
  return values_[static_cast<std::size_t>(i)];
}

}  // namespace kestrum
