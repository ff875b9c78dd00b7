#include "distributions/derived/Truncated.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/TransformSupport.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Rejection draws from the basis are used while the interval holds at least
// this basis probability (at most 100 draws expected); below it, and after
// MaxRejections failed draws, a value comes from the basis's quantile.
constexpr Real RejectionMinimum = 0.01L;
constexpr int MaxRejections = 1000;
}  // namespace

TruncatedRV::TruncatedRV() {
  Description = "Truncated";
  Kind = RVKind::Continuous;
  static constexpr ParmRow Rows[] = {ComponentRowOf<&TruncatedRV::Basis>(), Plain<&TruncatedRV::Min>(),
                                     Plain<&TruncatedRV::Max>()};
  static constexpr ParmTable Table{"Truncated", "", Rows, ReinitWith<&TruncatedRV::Init>,
                                   "Tried to retrieve illegal parameter in TruncatedRV.",
                                   "Tried to reset illegal parameter of Truncated"};
  UseParmTable(Table);
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::Random, Fn::LnLikelihood});
}

void TruncatedRV::Init(Real min, Real max) {
  if (!ComponentsReady({Basis.get()}, "Tried to initialize truncated distrib. before its untruncated basis.")) return;
  GenericRV& b = *Basis;
  TakeParmsFromTable();
  TakeKindFrom(b);
  ClearComponentCaches({&b}, true);
  Min = min;
  Max = max;
  LowerBound = min > b.LowerBound ? min : b.LowerBound;
  UpperBound = max < b.UpperBound ? max : b.UpperBound;
  Offset = 0;
  if (Kind == RVKind::Discrete) {
    while (NValues > 0 && b.IthValue(NValues) > UpperBound) --NValues;
    int32_t k = 1;
    while (k <= NValues && b.IthValue(k) < LowerBound) ++k;
    Offset = k - 1;
    NValues -= Offset;
    // The values kept are the basis's from the first at or above the lower
    // bound to the last at or below the upper, both with their masses.
    if (NValues >= 1) {
      const Real first = b.IthValue(Offset + 1);
      CDFLow = b.CDF(first) - b.PDF(first);
      CDFHigh = b.CDF(b.IthValue(Offset + NValues));
    } else {
      CDFLow = 0;
      CDFHigh = 0;
    }
  } else {
    CDFLow = b.CDF(LowerBound);
    CDFHigh = b.CDF(UpperBound);
  }
  inside_ = CDFHigh - CDFLow;
  // No basis probability between the limits leaves nothing to rescale (and
  // nothing a random value could be drawn from).
  if (!(inside_ > 0) || (Kind == RVKind::Discrete && NValues < 1))
    return Refuse("Truncated distribution has no probability between " + LimitText(min) + " and " +
                  LimitText(max) + ".");
  invInside_ = 1 / inside_;
  Describe("Truncated", {b.Description, RealToStr(min), RealToStr(max)});
  Accept();
}

bool TruncatedRV::LegalValue(Real x) { return LowerBound <= x && x <= UpperBound && Basis->LegalValue(x); }

Real TruncatedRV::NearestLegal(Real x) {
  if (Kind != RVKind::Discrete) {
    if (x < LowerBound) return LowerBound;
    if (x > UpperBound) return UpperBound;
    return Basis->NearestLegal(x);
  }
  const Real v = Basis->NearestLegal(x);
  if (v < LowerBound) return Basis->IthValue(Offset + 1);
  if (v > UpperBound) return Basis->IthValue(Offset + NValues);
  return v;
}

Real TruncatedRV::IthValue(int32_t i) { return Basis->IthValue(i + Offset); }

Real TruncatedRV::Random() {
  if (inside_ >= RejectionMinimum) {
    for (int k = 0; k < MaxRejections; ++k) {
      const Real r = Basis->Random();
      if (LowerBound <= r && r <= UpperBound) return r;
    }
  }
  return InverseCDF(CurrentRNG->RealRNG());
}

// The bounds belong to the support: a discrete basis's values there keep
// their probabilities, and a continuous density keeps its value at the ends
// (so a score recorded at a limit is possible, and the integrals of the
// density see no jump at their ends).
Real TruncatedRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  return Basis->PDF(x) * invInside_;
}

Real TruncatedRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x >= UpperBound) return 1;
  const Real c = (Basis->CDF(x) - CDFLow) * invInside_;
  if (c < 0) return 0;
  if (c > 1) return 1;
  return c;
}

Real TruncatedRV::InverseCDF(Real p) {
  if (p < 0 || p > 1) Warning(5, "Illegal probability requested from Truncated.InverseCDF");
  Real x = Basis->InverseCDF(CDFLow + p * inside_);
  // The basis's quantile is an approximation for some families; a value
  // outside the interval is not one of the truncated distribution's.
  if (x < LowerBound) x = Kind == RVKind::Discrete ? Basis->IthValue(Offset + 1) : LowerBound;
  if (x > UpperBound) x = Kind == RVKind::Discrete ? Basis->IthValue(Offset + NValues) : UpperBound;
  return x;
}

// Every score inside the limits: the basis's log-likelihood less n ln D,
// one logarithm instead of a division per score. A score outside falls to
// the generic sum, which charges it as impossible.
Real TruncatedRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return GenericRV::LnLikelihood(n, x);
  for (int32_t i = 1; i <= n; ++i) {
    if (x[i] < LowerBound || x[i] > UpperBound) return GenericRV::LnLikelihood(n, x);
  }
  return Basis->LnLikelihood(n, x) - n * std::log(inside_);
}

Real TruncatedRV::RawMoment(int16_t k) {
  if (k == 0) return 1;
  // A discrete basis's conditional moment would leave out the mass at the
  // lower bound, which belongs to this distribution: the sum over its own
  // values has it.
  if (Kind == RVKind::Discrete) return GenericRV::RawMoment(k);
  return Basis->ConditionalRawMoment(LowerBound, UpperBound, k);
}

namespace {

template <bool Probabilities>
bool CreateTruncated(TruncatedRV& rv, const ParsedCommand& p) {
  Real min = 0;
  Real max = 0;
  if (!CreateBasisWithLimits(rv.Basis, p, "Error initializing untruncated distribution.", Probabilities,
                             "TruncatedP limits must be probabilities between 0 and 1.", min, max))
    return false;
  rv.Init(min, max);
  return true;
}

}  // namespace

void TruncatedUnitStart() {
  RegisterFamilyRow<TruncatedRV>(
      {.Name = "Truncated", .NParms = 2, .ParmNames = "BasisDistribution(Parms),Min,Max", .TypeCodes = "RRUUU",
       .CountMessage = "Truncated distribution requires 3 parameters.", .RequiredArgs = 3},
      CreateTruncated<false>);
  RegisterFamilyRow<TruncatedPRV>(
      {.Name = "TruncatedP", .NParms = 2, .ParmNames = "BasisDistribution(Parms),Min,Max", .TypeCodes = "RRUUU",
       .CountMessage = "Truncated distribution requires 3 parameters.", .RequiredArgs = 3},
      CreateTruncated<true>);
}

}  // namespace kestrum
