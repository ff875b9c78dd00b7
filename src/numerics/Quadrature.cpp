#include "numerics/Quadrature.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kestrum {

namespace {

// P_0(x) .. P_n(x), the Legendre polynomials, by their recurrence.
void Legendre(Real x, int n, Real* p) {
  p[0] = 1;
  if (n >= 1) p[1] = x;
  for (int k = 2; k <= n; ++k) p[k] = ((2 * k - 1) * x * p[k - 1] - (k - 1) * p[k - 2]) / k;
}

// The positive roots of P_n and their Gauss-Legendre weights, largest
// first, by Newton's method from the usual starting values.
void GaussNodes(int n, Real* node, Real* weight) {
  const Real pi = std::numbers::pi_v<Real>;
  for (int i = 0; i < n / 2; ++i) {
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
    node[i] = x;
    weight[i] = 2 / ((1 - x * x) * derivative * derivative);
  }
}

// Solves the m x m system a y = b (row-major a) by elimination with partial
// pivoting; b receives y.
template <int M>
void Solve(std::array<std::array<Real, M>, M>& a, std::array<Real, M>& b) {
  for (int c = 0; c < M; ++c) {
    int pivot = c;
    for (int r = c + 1; r < M; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (int r = c + 1; r < M; ++r) {
      const Real f = a[r][c] / a[c][c];
      for (int k = c; k < M; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (int c = M - 1; c >= 0; --c) {
    Real s = b[c];
    for (int k = c + 1; k < M; ++k) s -= a[c][k] * b[k];
    b[c] = s / a[c][c];
  }
}

GaussKronrodRule MakeRule() {
  constexpr int n = 10;  // Gauss points; the Kronrod rule adds n + 1
  GaussKronrodRule g;
  std::array<Real, n / 2> gaussNode{};
  std::array<Real, n / 2> gaussWeight{};
  GaussNodes(n, gaussNode.data(), gaussWeight.data());

  // The Stieltjes polynomial E = P_11 + sum of c_j P_j (j = 1, 3, .., 9),
  // orthogonal to P_10 P_k for every k < 11 (only odd k give conditions);
  // the integrals by a 32-point Gauss rule, exact for these degrees.
  constexpr int fine = 32;
  std::array<Real, fine / 2> fineNode{};
  std::array<Real, fine / 2> fineWeight{};
  GaussNodes(fine, fineNode.data(), fineWeight.data());
  constexpr int m = n / 2;
  std::array<std::array<Real, m>, m> a{};
  std::array<Real, m> b{};
  for (int i = 0; i < fine / 2; ++i) {
    for (Real x : {fineNode[static_cast<std::size_t>(i)], -fineNode[static_cast<std::size_t>(i)]}) {
      Real p[n + 2];
      Legendre(x, n + 1, p);
      const Real w = fineWeight[static_cast<std::size_t>(i)] * p[n];
      for (int r = 0; r < m; ++r) {
        const int k = 2 * r + 1;
        for (int c = 0; c < m; ++c) a[r][c] += w * p[k] * p[2 * c + 1];
        b[r] -= w * p[k] * p[n + 1];
      }
    }
  }
  Solve<m>(a, b);
  auto stieltjes = [&b](Real x) {
    Real p[n + 2];
    Legendre(x, n + 1, p);
    Real s = p[n + 1];
    for (int c = 0; c < m; ++c) s += b[static_cast<std::size_t>(c)] * p[2 * c + 1];
    return s;
  };
  // Its positive roots interlace with the Gauss nodes: one between each
  // pair of neighbours and one above the largest; bisection finds them.
  std::array<Real, m> kronrodNode{};
  for (int i = 0; i < m; ++i) {
    // Largest first: the i-th root lies above gaussNode[i] and below the
    // next larger Gauss node (or 1).
    Real lo = gaussNode[static_cast<std::size_t>(i)];
    Real hi = i == 0 ? 1 : gaussNode[static_cast<std::size_t>(i - 1)];
    const Real flo = stieltjes(lo);
    for (int iteration = 0; iteration < 200; ++iteration) {
      const Real mid = (lo + hi) / 2;
      if (!(mid > lo && mid < hi)) break;
      if ((stieltjes(mid) > 0) == (flo > 0)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    kronrodNode[static_cast<std::size_t>(i)] = (lo + hi) / 2;
  }

  // All 21 nodes, largest first, the centre last; the weights make the rule
  // exact for P_0, P_2, .., P_20 (the odd ones vanish by symmetry).
  for (int i = 0; i < m; ++i) {
    g.Node[static_cast<std::size_t>(2 * i)] = kronrodNode[static_cast<std::size_t>(i)];
    g.Node[static_cast<std::size_t>(2 * i + 1)] = gaussNode[static_cast<std::size_t>(i)];
    g.GaussWeight[static_cast<std::size_t>(i)] = gaussWeight[static_cast<std::size_t>(i)];
  }
  g.Node[GaussKronrodRule::Half] = 0;
  constexpr int unknowns = GaussKronrodRule::Half + 1;
  std::array<std::array<Real, unknowns>, unknowns> v{};
  std::array<Real, unknowns> rhs{};
  for (int c = 0; c < unknowns; ++c) {
    Real p[2 * n + 1];
    Legendre(g.Node[static_cast<std::size_t>(c)], 2 * n, p);
    const Real copies = c < GaussKronrodRule::Half ? 2 : 1;
    for (int r = 0; r < unknowns; ++r) v[r][c] = copies * p[2 * r];
  }
  rhs[0] = 2;
  Solve<unknowns>(v, rhs);
  for (int c = 0; c < unknowns; ++c) g.KronrodWeight[static_cast<std::size_t>(c)] = rhs[static_cast<std::size_t>(c)];
  return g;
}

}  // namespace

const GaussKronrodRule& GaussKronrod21() {
  static const GaussKronrodRule rule = MakeRule();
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
