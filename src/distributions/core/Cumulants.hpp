// Central moments from cumulants. For a distribution whose cumulants have a
// closed form (a sum of independent stages adds them), the central moments
// follow exactly from the recursion
//   mu_0 = 1, mu_1 = 0,  mu_n = sum over m = 2..n of C(n-1, m-1) kappa_m mu_(n-m).
#pragma once
#include <array>
#include <cstdint>

#include "support/Real.hpp"

namespace kestrum {

// Highest order computed this way; beyond it a family uses its generic route.
inline constexpr int16_t MaxCumulantOrder = 40;

// kappa(m) gives the m-th cumulant (m >= 2). n must be 0..MaxCumulantOrder.
template <class Kappa>
Real CentralMomentFromCumulants(int16_t n, Kappa kappa) {
  std::array<Real, MaxCumulantOrder + 1> mu{};
  std::array<Real, MaxCumulantOrder + 1> k{};
  mu[0] = 1;
  if (n >= 1) mu[1] = 0;
  for (int m = 2; m <= n; ++m) k[static_cast<std::size_t>(m)] = kappa(m);
  for (int j = 2; j <= n; ++j) {
    // C(j-1, m-1) for m = 2..j, built along the row.
    Real binom = static_cast<Real>(j - 1);  // C(j-1, 1)
    Real s = 0;
    for (int m = 2; m <= j; ++m) {
      s += binom * k[static_cast<std::size_t>(m)] * mu[static_cast<std::size_t>(j - m)];
      binom = binom * static_cast<Real>(j - m) / static_cast<Real>(m);
    }
    mu[static_cast<std::size_t>(j)] = s;
  }
  return mu[static_cast<std::size_t>(n)];
}

// (m-1)! as a real.
inline Real FactorialOfOneLess(int m) {
  Real f = 1;
  for (int i = 2; i < m; ++i) f *= static_cast<Real>(i);
  return f;
}

}  // namespace kestrum
