#include "numerics/Quadrature.hpp"

#include <algorithm>
#include <numbers>

namespace kestrum {

const GaussLegendreRule& GaussLegendre10() {
  static const GaussLegendreRule rule = [] {
    constexpr int n = 10;
    GaussLegendreRule g;
    const Real pi = std::numbers::pi_v<Real>;
    for (int i = 0; i < GaussLegendreRule::Half; ++i) {
      // The i-th largest root, from the usual starting value.
      Real x = std::cos(pi * (i + 0.75L) / (n + 0.5L));
      Real derivative = 0;
      for (int iteration = 0; iteration < 100; ++iteration) {
        Real p0 = 1;
        Real p1 = x;
        for (int k = 2; k <= n; ++k) {
          const Real p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        derivative = n * (x * p1 - p0) / (x * x - 1);
        const Real step = p1 / derivative;
        x -= step;
        if (std::fabs(step) <= 1e-19L * std::fabs(x)) break;
      }
      g.Node[static_cast<std::size_t>(i)] = x;
      g.Weight[static_cast<std::size_t>(i)] = 2 / ((1 - x * x) * derivative * derivative);
    }
    return g;
  }();
  return rule;
}

int MakePartition(Real* points, int n, Real lo, Real hi) {
  std::sort(points, points + n);
  int out = 0;
  for (int i = 0; i < n; ++i) {
    const Real x = points[i];
    if (!(x > lo && x < hi)) continue;
    if (out > 0 && points[out - 1] == x) continue;
    points[out++] = x;
  }
  // Shift right by one for lo, then append hi.
  for (int i = out; i > 0; --i) points[i] = points[i - 1];
  points[0] = lo;
  points[out + 1] = hi;
  return out + 2;
}

int GeometricRefine(Real* edges, int n, int max, Real ratio) {
  int i = 0;
  while (i + 1 < n && n < max) {
    const Real a = edges[i];
    const Real b = edges[i + 1];
    Real next;
    if (a > 0 && b > ratio * a) {
      next = a * ratio;  // [a, next] is done; [next, b] comes next
    } else if (b < 0 && a < ratio * b) {
      next = b * ratio;  // [next, b] is done; [a, next] is looked at again
    } else {
      ++i;
      continue;
    }
    for (int k = n; k > i + 1; --k) edges[k] = edges[k - 1];
    edges[i + 1] = next;
    ++n;
    if (a > 0) ++i;
  }
  return n;
}

}  // namespace kestrum
