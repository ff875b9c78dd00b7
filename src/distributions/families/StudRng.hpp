// The studentized range: the range of NSamples independent standard normal
// values divided by an independent estimate of their standard deviation with
// Df degrees of freedom.
//
// Its distribution function is the double integral
//   P(Q <= q) = integral over s of f(s) W(q s),
// where f is the density of the estimate s (chi with Df degrees of freedom
// over sqrt(Df)) and W the distribution function of the range of NSamples
// standard normal values. W and its complement 1 - W are tabled once per
// NSamples as piecewise Chebyshev series (each node by Gauss-Legendre
// quadrature over the normal value); the integral over s runs on fixed
// Gauss-Legendre nodes in ln s, set once per Df. The complement is summed on
// its own in the upper tail, so small p-values keep their digits. The density
// comes from the same integral with the derivative of W; the mean and
// variance from the moments of the range and of 1/s; quantiles by Newton's
// method with that density.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "distributions/core/GenericRV.hpp"

namespace kestrum {

// The range of NSamples standard normal values: W, 1 - W and W' on
// [0, intervals), one Chebyshev series per unit interval; W = 1 beyond.
struct StudRngRangeTable {
  int16_t samples = 0;
  int intervals = 0;
  double negligible = 0;  // W(w) < 1e-20 below this w
  Real rangeMean = 0;     // E[R]
  Real rangeSquare = 0;   // E[R^2]
  std::vector<double> w, wc, dw;
};

class StudRngRV : public GenericRV {
 public:
  int16_t Df = 1;
  int16_t NSamples = 2;

  StudRngRV();
  void Init(int16_t df, int16_t nSamples);

  Real PDF(Real q) override;
  Real CDF(Real q) override;
  Real InverseCDF(Real p) override;
  Real Mean() override;
  Real Variance() override;

 private:
  // The integral over s: the nodes s_j and their weights (density times
  // quadrature weight, summing to 1).
  std::vector<Real> nodeS_;
  std::vector<Real> nodeWeight_;
  std::vector<Real> weightFrom_;  // weightFrom_[j]: sum of the weights from node j on
  int16_t nodesDf_ = 0;
  std::shared_ptr<const StudRngRangeTable> table_;

  void BuildScaleNodes(int16_t df);
  // The p point, searched below hi (and above it when hi is short of p).
  Real Quantile(Real p, Real hi);
  // Sum over the nodes of weight * series(q * s); which: 0 W, 1 1 - W, 2 W'.
  Real SumOverScale(Real q, int which) const;
};
}  // namespace kestrum
