// Adaptive Gauss-Kronrod integration over a partition of an interval.
//
// The caller gives the panel edges (ascending): ends of supports, quantiles,
// kinks. Each panel is integrated by the 21-point Kronrod extension of the
// 10-point Gauss-Legendre rule; the difference of the two, scaled as in
// Piessens and others' QUADPACK (the 1.5th power of 200 times the
// difference over the integral of |f - mean|), estimates its error. The
// panel whose estimate is largest is halved until the summed estimate is
// within the tolerance: relTol times the integral of |f| (so a tiny or a huge
// integral keeps its relative precision, and a sum of terms of both signs
// that nearly cancel is measured against the size of its terms), or absTol
// when the caller gives one. No node lies on a panel's edge, so densities
// with an integrable singularity at an end of their support can be
// integrated. Everything lives on the stack: nothing is allocated.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/Real.hpp"

namespace kestrum {

// The nodes in [0, 1) of the 21-point Gauss-Kronrod rule on [-1, 1], largest
// first, the centre 0 last (each but the centre stands for +x and -x); the
// odd positions 1, 3, .., 9 are the 10-point Gauss-Legendre rule's nodes.
// Computed once in extended precision: the Gauss nodes by Newton's method,
// the Kronrod nodes as the roots of the Stieltjes polynomial, the weights
// from exactness on the Legendre polynomials.
struct GaussKronrodRule {
  static constexpr int Half = 10;
  std::array<Real, Half + 1> Node{};
  std::array<Real, Half + 1> KronrodWeight{};
  std::array<Real, Half / 2> GaussWeight{};  // of Node[1], Node[3], ..
};
const GaussKronrodRule& GaussKronrod21();

struct QuadratureResult {
  bool converged = true;
  Real value = 0;
  Real magnitude = 0;        // the integral of |f|
  int32_t evaluations = 0;   // values of f taken
};

// Panels an integration may hold; beyond it, it reports no convergence.
constexpr int MaxQuadraturePanels = 200;

namespace quadrature_detail {

struct Panel {
  Real a, b;
  Real value;      // the Kronrod rule
  Real magnitude;  // the Kronrod rule on |f|
  Real error;      // the error estimate
};

template <class Fn>
Panel Rule(Fn& f, Real a, Real b, int32_t& evaluations) {
  const GaussKronrodRule& g = GaussKronrod21();
  const Real c = (a + b) / 2;
  const Real h = (b - a) / 2;
  std::array<Real, 2 * GaussKronrodRule::Half + 1> v;
  Real kronrod = 0;
  Real gauss = 0;
  Real absolute = 0;
  for (int i = 0; i < GaussKronrodRule::Half; ++i) {
    const Real d = h * g.Node[static_cast<std::size_t>(i)];
    const Real lo = f(c - d);
    const Real hi = f(c + d);
    v[static_cast<std::size_t>(2 * i)] = lo;
    v[static_cast<std::size_t>(2 * i + 1)] = hi;
    const Real w = g.KronrodWeight[static_cast<std::size_t>(i)];
    kronrod += w * (lo + hi);
    absolute += w * (std::fabs(lo) + std::fabs(hi));
    if (i % 2 == 1) gauss += g.GaussWeight[static_cast<std::size_t>(i / 2)] * (lo + hi);
  }
  const Real centre = f(c);
  v[2 * GaussKronrodRule::Half] = centre;
  const Real wc = g.KronrodWeight[GaussKronrodRule::Half];
  kronrod += wc * centre;
  absolute += wc * std::fabs(centre);
  evaluations += 2 * GaussKronrodRule::Half + 1;
  // The integral of |f - mean|, the scale of the integrand's variation.
  const Real mean = kronrod / 2;
  Real variation = wc * std::fabs(centre - mean);
  for (int i = 0; i < GaussKronrodRule::Half; ++i)
    variation += g.KronrodWeight[static_cast<std::size_t>(i)] *
                 (std::fabs(v[static_cast<std::size_t>(2 * i)] - mean) +
                  std::fabs(v[static_cast<std::size_t>(2 * i + 1)] - mean));
  const Real scale = std::fabs(h);
  Real error = std::fabs((kronrod - gauss) * h);
  variation *= scale;
  absolute *= scale;
  if (variation != 0 && error != 0) error = variation * std::fmin(Real{1}, std::pow(200 * error / variation, 1.5L));
  // Rounding bounds what the rule can tell.
  error = std::fmax(error, 50 * std::numeric_limits<Real>::epsilon() * absolute);
  return {a, b, kronrod * h, absolute, error};
}

}  // namespace quadrature_detail

// The integral of f over [edges[0], edges[n - 1]]; edges ascending (equal
// neighbours are skipped), n >= 2.
template <class Fn>
QuadratureResult AdaptiveGauss(Fn&& f, const Real* edges, int n, Real relTol, Real absTol = 0) {
  using namespace quadrature_detail;
  QuadratureResult r;
  std::array<Panel, MaxQuadraturePanels> panels;
  int count = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const Real a = edges[i];
    const Real b = edges[i + 1];
    if (!(b > a)) continue;
    if (count == MaxQuadraturePanels) {
      r.converged = false;
      break;
    }
    panels[static_cast<std::size_t>(count++)] = Rule(f, a, b, r.evaluations);
  }
  for (;;) {
    Real value = 0;
    Real magnitude = 0;
    Real error = 0;
    int worst = -1;
    for (int i = 0; i < count; ++i) {
      const Panel& p = panels[static_cast<std::size_t>(i)];
      value += p.value;
      magnitude += p.magnitude;
      error += p.error;
      if (worst < 0 || p.error > panels[static_cast<std::size_t>(worst)].error) worst = i;
    }
    r.value = value;
    r.magnitude = magnitude;
    // The estimate cannot fall below rounding: 50 epsilon of the magnitude
    // on every panel.
    const Real tolerance = std::fmax(std::fmax(relTol * magnitude, absTol),
                                     100 * std::numeric_limits<Real>::epsilon() * magnitude);
    if (!(error > tolerance)) break;  // also ends on a NaN, which no halving mends
    if (count == MaxQuadraturePanels) {
      r.converged = false;
      break;
    }
    Panel& p = panels[static_cast<std::size_t>(worst)];
    const Real a = p.a;
    const Real b = p.b;
    const Real m = (a + b) / 2;
    // A panel too narrow to halve in extended precision stays as it is.
    if (!(m > a && m < b)) {
      p.error = 0;
      continue;
    }
    p = Rule(f, a, m, r.evaluations);
    panels[static_cast<std::size_t>(count++)] = Rule(f, m, b, r.evaluations);
  }
  // An integrand that gave NaN or an infinity has no integral to report.
  if (!std::isfinite(r.value)) r.converged = false;
  return r;
}

// Adds to a sorted partition points between its ends so that no panel of
// positive (or negative) values spans more than a factor of `ratio`: wide
// ranges on a scale of their own, where a linear rule would put no node in
// the decade that carries the mass. Returns the new count, at most max.
int GeometricRefine(Real* edges, int n, int max, Real ratio);

// Sorts the first n points ascending, drops those outside [lo, hi] and the
// duplicates, and puts lo and hi at the ends; the array holds n + 2.
// Returns the new count.
int MakePartition(Real* points, int n, Real lo, Real hi);

}  // namespace kestrum
