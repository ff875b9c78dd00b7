// Adaptive Gauss-Legendre integration over a partition of an interval.
//
// The caller gives the panel edges (ascending): ends of supports, quantiles,
// kinks. Each panel is integrated by the 10-point Gauss-Legendre rule, and
// its error estimated by comparing that value with the sum of the rule over
// the panel's two halves (exact for polynomials of degree 19, so the
// estimate is pessimistic for smooth integrands by many orders). The panel
// whose estimate is largest is halved until the summed estimate is within
// the tolerance: relTol times the integral of |f| (so a tiny or a huge
// integral keeps its relative precision, and a sum of terms of both signs
// that nearly cancel is measured against the size of its terms), or absTol
// when the caller gives one. No node lies on a panel's edge, so densities
// with an integrable singularity at an end of their support can be
// integrated. Everything lives on the stack: nothing is allocated.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "support/Real.hpp"

namespace kestrum {

// Nodes in (0, 1) (the positive half of [-1, 1]) and weights of the
// 10-point Gauss-Legendre rule, found once by Newton's method on the
// Legendre polynomial in extended precision.
struct GaussLegendreRule {
  static constexpr int Half = 5;
  std::array<Real, Half> Node{};
  std::array<Real, Half> Weight{};
};
const GaussLegendreRule& GaussLegendre10();

struct QuadratureResult {
  bool converged = true;
  Real value = 0;
  Real magnitude = 0;        // the integral of |f|
  int32_t evaluations = 0;   // values of f taken
};

// Panels an integration may hold; beyond it, it reports no convergence.
constexpr int MaxQuadraturePanels = 200;

namespace quadrature_detail {

struct PanelValue {
  Real value;
  Real magnitude;
};

template <class Fn>
PanelValue Rule(Fn& f, Real a, Real b, int32_t& evaluations) {
  const GaussLegendreRule& g = GaussLegendre10();
  const Real c = (a + b) / 2;
  const Real h = (b - a) / 2;
  Real s = 0;
  Real m = 0;
  for (int i = 0; i < GaussLegendreRule::Half; ++i) {
    const Real d = h * g.Node[static_cast<std::size_t>(i)];
    const Real lo = f(c - d);
    const Real hi = f(c + d);
    const Real w = g.Weight[static_cast<std::size_t>(i)];
    s += w * (lo + hi);
    m += w * (std::fabs(lo) + std::fabs(hi));
  }
  evaluations += 2 * GaussLegendreRule::Half;
  return {s * h, m * std::fabs(h)};
}

struct Panel {
  Real a, b;
  Real left, right;        // the rule on the two halves
  Real magnitude;          // of both halves
  Real error;              // |left + right - the rule on the whole|
};

template <class Fn>
Panel MakePanel(Fn& f, Real a, Real b, Real whole, int32_t& evaluations) {
  const Real m = (a + b) / 2;
  const PanelValue l = Rule(f, a, m, evaluations);
  const PanelValue r = Rule(f, m, b, evaluations);
  return {a, b, l.value, r.value, l.magnitude + r.magnitude, std::fabs(l.value + r.value - whole)};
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
    const PanelValue whole = Rule(f, a, b, r.evaluations);
    panels[static_cast<std::size_t>(count++)] = MakePanel(f, a, b, whole.value, r.evaluations);
  }
  for (;;) {
    Real value = 0;
    Real magnitude = 0;
    Real error = 0;
    int worst = -1;
    for (int i = 0; i < count; ++i) {
      const Panel& p = panels[static_cast<std::size_t>(i)];
      value += p.left + p.right;
      magnitude += p.magnitude;
      error += p.error;
      if (worst < 0 || p.error > panels[static_cast<std::size_t>(worst)].error) worst = i;
    }
    r.value = value;
    r.magnitude = magnitude;
    const Real tolerance = std::fmax(relTol * magnitude, absTol);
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
    const Real left = p.left;
    const Real right = p.right;
    p = MakePanel(f, a, m, left, r.evaluations);
    panels[static_cast<std::size_t>(count++)] = MakePanel(f, m, b, right, r.evaluations);
  }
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
