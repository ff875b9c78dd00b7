/*
 * Picks points that mark where a distribution's probability lies, from closed-form quantiles or,
 * failing those, from mean and standard deviation. Finer detail appends to the coarser points, so
 * the output is not sorted. Warnings are held back meanwhile and the caller's warning state is put
 * back on return.
 */
#include "distributions/core/MassPoints.hpp"

#include <cmath>

#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

class HeldWarnings {
 public:
  HeldWarnings() : noWarnings_(NoWarnings), code_(LastWarningCode) {
    NoWarnings = true;
    // Starts at 0 so that a nonzero code later comes from a call made under this guard.
    LastWarningCode = 0;
  }
  ~HeldWarnings() {
    NoWarnings = noWarnings_;
    LastWarningCode = code_;
  }
  HeldWarnings(const HeldWarnings&) = delete;
  HeldWarnings& operator=(const HeldWarnings&) = delete;

 private:
  bool noWarnings_;
  int32_t code_;
};

constexpr Real LeanProbabilities[] = {1e-3L, 0.5L, 0.999L};
constexpr Real CentralProbabilities[] = {1e-6L, 0.02L, 0.1L, 0.25L, 0.75L, 0.9L, 0.98L, 1 - 1e-6L};
constexpr Real FarProbabilities[] = {1e-30L, 1e-24L, 1e-18L, 1e-14L, 1e-10L, 1 - 1e-10L, 1 - 1e-14L};
constexpr Real LeanMultiples[] = {-6, 0, 6};
constexpr Real CentralMultiples[] = {-8, -4, -2, -1, 1, 2, 4, 8};
constexpr Real FarMultiples[] = {-64, -32, -16, 16, 32, 64};

}  // namespace

int MassPoints(GenericRV& rv, Real* out, MassDetail detail) {
  HeldWarnings held;
  int n = 0;
  auto add = [&](Real x) {
    if (std::isfinite(x) && n < MaxMassPoints) out[n++] = x;
  };
  // The generic InverseCDF searches over CDF, which may itself integrate the density, so only a
  // closed form is used.
  if (rv.HasClosedForm(Fn::InverseCDF)) {
    for (Real p : LeanProbabilities) add(rv.InverseCDF(p));
    if (detail != MassDetail::Lean)
      for (Real p : CentralProbabilities) add(rv.InverseCDF(p));
    if (detail == MassDetail::FarTails)
      for (Real p : FarProbabilities) add(rv.InverseCDF(p));
    return n;
  }
  if (rv.HasClosedForm(Fn::Mean) && rv.HasClosedForm(Fn::Variance)) {
    const Real m = rv.Mean();
    const Real v = rv.Variance();
    // !(v > 0) also turns away a NaN variance.
    if (LastWarningCode != 0 || !std::isfinite(m) || !(v > 0) || !std::isfinite(v)) return 0;
    const Real s = std::sqrt(v);
    // Mean 10 and variance 4 give -2, 10 and 22, not clipped to the bounds.
    for (Real k : LeanMultiples) add(m + k * s);
    if (detail != MassDetail::Lean)
      for (Real k : CentralMultiples) add(m + k * s);
    if (detail == MassDetail::FarTails)
      for (Real k : FarMultiples) add(m + k * s);
  }
  return n;
}

}  // namespace kestrum
