/*
 * Handles a distribution made of two equally likely uniform pieces of length T with an empty
 * stretch between them. Init derives the piece ends and the common density from T. The moments
 * come from a temporary UniformRV, while random values come from the shared StandardUniform, so
 * UniformUnitStart has to run before Random is called.
 */
#include "distributions/families/UniGap.hpp"

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Uniform.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

UniGapRV::UniGapRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&UniGapRV::T>(0)};
  static constexpr ParmTable Table{"UniGap", "R", Rows, ReinitWith<&UniGapRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::Random});
}

void UniGapRV::Init(Real t) {
  BeginInit();
  if (t <= 0) return RefuseParms("Trying to initialize UniGap distrib. with T <= 0");
  T = t;
  NegT = -t;
  TwoT = 2 * t;
  // Half the mass spread over a length T gives 1 / (2 T) on both pieces.
  density_ = 1 / TwoT;
  LowerBound = NegT;
  UpperBound = TwoT;
  AcceptParms({t});
}

Real UniGapRV::PDF(Real x) {
  if (x < NegT || x > TwoT || (x > 0 && x < T)) return 0;
  return density_;
}

Real UniGapRV::CDF(Real x) {
  if (x <= NegT) return 0;
  if (x <= 0) return (x + T) * density_;
  // No mass lies in the gap, so the function stays flat here.
  if (x <= T) return 0.5L;
  if (x < TwoT) return 0.5L + (x - T) * density_;
  return 1;
}

Real UniGapRV::InverseCDF(Real p) {
  // Expects p in [0, 1]. With T = 1, p = 0.25 gives -0.5 and p = 0.75 gives 1.5.
  if (p < 0.5L) return T * (2 * p - 1);
  if (p == 0.5L) return T / 2;  // the middle of the gap
  return T + TwoT * (p - 0.5L);
}

Real UniGapRV::RawMoment(int16_t k) {
  // The mean of the moments of the two uniform pieces.
  UniformRV piece;
  // The same object serves both pieces, so the lower moment is taken before the second Init. With
  // T = 1 and k = 1 the pieces give -0.5 and 1.5, hence a mean of 0.5.
  piece.Init(NegT, 0);
  const Real lower = piece.RawMoment(k);
  piece.Init(T, TwoT);
  const Real upper = piece.RawMoment(k);
  return (lower + upper) / 2;
}

Real UniGapRV::Random() {
  // The point needs a fresh draw: the first one is already known to be at most 0.5 in this branch.
  if (StandardUniform->Random() <= 0.5L) return NegT + T * StandardUniform->Random();
  return T + T * StandardUniform->Random();
}

void UniGapUnitStart() {
  RegisterFamilyRow<UniGapRV>({.Name = "UniGap",
                               .NParms = 1,
                               .ParmNames = "T",
                               .TypeCodes = "RUUUU",
                               .CountMessage = "UniGap distribution requires 1 parameters.",
                               .ClearsWarning = true},
                              [](UniGapRV& rv, const ParsedCommand& p) {
                                // Init returns nothing, so T is tested here first to let the row
                                // report failure through its return value.
                                const Real t = ArgReal(p, 1);
                                if (t <= 0) {
                                  Warning(4, "UniGap distribution requires a positive parameter.");
                                  return false;
                                }
                                rv.Init(t);
                                return true;
                              });
}

}  // namespace kestrum
