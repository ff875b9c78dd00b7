// Steps shared by the transformation families Y = g(X) of a basis X.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "distributions/core/GenericRV.hpp"

namespace kestrum {

// The bound correction: after the basis bounds are mapped through g, the
// lower bound is raised (and the upper lowered) in steps of 1e-6 for as long
// as its back-transform g^-1 lies outside the basis's support, so that the
// numerical routes never evaluate the basis beyond its bounds. A step that
// cannot move a bound of large magnitude grows to a few units in its last
// place, and the steps stop after a fixed number, so the correction always
// ends.
template <class Inverse>
Real CorrectedLowerBound(Real lower, Real basisLower, Inverse inverse) {
  constexpr int MaxSteps = 10000;
  for (int k = 0; k < MaxSteps && std::isfinite(lower) && inverse(lower) < basisLower; ++k) {
    Real next = lower + 1e-6L;
    if (next == lower) next = std::nextafter(std::nextafter(lower, HUGE_VALL), HUGE_VALL);
    lower = next;
  }
  return lower;
}

template <class Inverse>
Real CorrectedUpperBound(Real upper, Real basisUpper, Inverse inverse) {
  constexpr int MaxSteps = 10000;
  for (int k = 0; k < MaxSteps && std::isfinite(upper) && inverse(upper) > basisUpper; ++k) {
    Real next = upper - 1e-6L;
    if (next == upper) next = std::nextafter(std::nextafter(upper, -HUGE_VALL), -HUGE_VALL);
    upper = next;
  }
  return upper;
}

// The back-transformed point z of x for a discrete basis: rounding can put
// z a hair beside the basis value v that x stands for (8^(1/3) is not quite
// 2), so z becomes v when forward(v) gives x to within rounding. A
// continuous basis keeps z.
template <class Forward>
Real SnapToBasisValue(GenericRV& basis, Real z, Real x, Forward forward) {
  if (basis.Kind != RVKind::Discrete) return z;
  const Real v = basis.NearestLegal(z);
  const Real tolerance = 64 * std::numeric_limits<Real>::epsilon() * std::max<Real>(1, std::fabs(x));
  if (std::fabs(forward(v) - x) <= tolerance) return v;
  return z;
}

}  // namespace kestrum
