// Points that mark where a distribution's probability lies, for the
// partitions of numerical integrals over its values: quantiles when the
// family has its inverse in closed form, otherwise the mean plus multiples
// of the standard deviation when it has those, otherwise none (the caller
// then has the bounds alone); the far-tail set reaches quantiles down to
// 1e-30 and 64 standard deviations. Warnings raised on the way are held back and LastWarningCode
// is left as it was.
#pragma once
#include <array>

#include "distributions/core/GenericRV.hpp"
#include "numerics/Quadrature.hpp"

namespace kestrum {

// How many points: a few for an integral inside every density call, more
// for one that runs once (a distribution function, a moment), and far-tail
// points too for a moment, whose integrand carries its mass farther out.
enum class MassDetail { Lean, Central, FarTails };

// The most points MassPoints writes.
constexpr int MaxMassPoints = 32;

// Writes the points (in no particular order, finite, possibly outside the
// bounds) to out[0..] and returns their count.
int MassPoints(GenericRV& rv, Real* out, MassDetail detail);

// The integral of f over [from, to], panels cut at rv's mass points, and,
// when geometric, ranges of one sign
// that span more than a factor of 8 cut into such factors; precision relTol
// relative to the integral of |f|.
template <class Fn>
QuadratureResult IntegrateOverMass(GenericRV& rv, Fn&& f, Real from, Real to, MassDetail detail, bool geometric,
                                   Real relTol) {
  constexpr int Room = MaxMassPoints + 2 + 64;
  std::array<Real, Room> edges;
  int n = MassPoints(rv, edges.data(), detail);
  n = MakePartition(edges.data(), n, from, to);
  if (geometric) n = GeometricRefine(edges.data(), n, Room, 8);
  return AdaptiveGauss(f, edges.data(), n, relTol);
}

}  // namespace kestrum
