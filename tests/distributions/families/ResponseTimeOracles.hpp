// Independent values for the response-time family tests: the distributions
// written from their textbook definitions with Boost.Math (normal, inverse
// Gaussian = Wald, exponential) and numerical integration of the
// convolutions that define the sums of stages. Nothing here calls the code
// under test.
#pragma once
#include <algorithm>
#include <boost/math/distributions/inverse_gaussian.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <cmath>
#include <numbers>
#include <vector>

namespace kestrum::test::oracle {

using L = long double;
namespace bm = boost::math;

constexpr L Pi = std::numbers::pi_v<L>;

// Adaptive Gauss-Kronrod over [a, b], split at the given interior points
// (those outside (a, b) are ignored).
template <class F>
L Integrate(F f, L a, L b, std::vector<L> splits = {}) {
  std::vector<L> points{a};
  std::sort(splits.begin(), splits.end());
  for (L s : splits)
    if (s > a && s < b) points.push_back(s);
  points.push_back(b);
  L sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    sum += bm::quadrature::gauss_kronrod<L, 61>::integrate(f, points[i], points[i + 1], 12, 1e-14L);
  return sum;
}

inline L Phi(L z) { return bm::cdf(bm::normal_distribution<L>(), z); }

// Ex-Gaussian by its convolution closed form (the normal density convolved
// with the exponential one): Rate exp(e) Phi(z - Rate Sigma) and Phi(z) -
// exp(e) Phi(z - Rate Sigma), e = (Mu - x) Rate + (Rate Sigma)^2/2, the
// exponential combined with the normal tail in logarithms.
inline L ExGaussianPdf(L mu, L sigma, L rate, L x) {
  const L z = (x - mu) / sigma;
  const L e = (mu - x) * rate + rate * rate * sigma * sigma / 2;
  return rate * std::exp(e + std::log(Phi(z - rate * sigma)));
}
inline L ExGaussianCdf(L mu, L sigma, L rate, L x) {
  const L z = (x - mu) / sigma;
  const L e = (mu - x) * rate + rate * rate * sigma * sigma / 2;
  return Phi(z) - std::exp(e + std::log(Phi(z - rate * sigma)));
}
// Where the integrands over the exponential stage s change fastest: the
// exponential's own scale and the normal's bulk around s = x - Mu.
inline std::vector<L> ExGaussianSplits(L mu, L sigma, L rate, L x) {
  std::vector<L> s{1 / rate, 5 / rate, 20 / rate};
  for (L k = -8; k <= 8; k += 1) s.push_back(x - mu + k * sigma);
  return s;
}

// The same density by integrating normal(x - s) times the exponential
// density over s >= 0, for stages whose closed form leaves the range of reals.
inline L ExGaussianPdfByIntegration(L mu, L sigma, L rate, L x) {
  const bm::normal_distribution<L> n(mu, sigma);
  return Integrate([&](L s) { return bm::pdf(n, x - s) * rate * std::exp(-rate * s); }, 0, 60 / rate,
                   ExGaussianSplits(mu, sigma, rate, x));
}
inline L ExGaussianCdfByIntegration(L mu, L sigma, L rate, L x) {
  const bm::normal_distribution<L> n(mu, sigma);
  return Integrate([&](L s) { return bm::cdf(n, x - s) * rate * std::exp(-rate * s); }, 0, 60 / rate,
                   ExGaussianSplits(mu, sigma, rate, x));
}

// The Wald stage Wald3(Mu, Sigma, A) is the inverse Gaussian with mean A/Mu
// and shape A^2/Sigma^2.
inline bm::inverse_gaussian_distribution<L> Wald(L mu, L sigma, L a) {
  return bm::inverse_gaussian_distribution<L>(a / mu, a * a / (sigma * sigma));
}
inline L WaldPdf(L mu, L sigma, L a, L x) { return x <= 0 ? 0 : bm::pdf(Wald(mu, sigma, a), x); }
inline L WaldCdf(L mu, L sigma, L a, L x) { return x <= 0 ? 0 : bm::cdf(Wald(mu, sigma, a), x); }

// exp(s) Phi(-t) for t > 0 without forming either factor alone: in
// logarithms while Phi(-t) is a real, beyond t = 30 by the leading Mills
// term exp(s - t^2/2)/(t sqrt(2 pi)) (relative error below 1/t^2 = 1.1e-3;
// used only for tolerances), where the exponent s - t^2/2 is passed in.
inline L ExpTimesUpperTail(L s, L t, L sMinusHalfTSq) {
  if (t <= 30) return std::exp(s + std::log(Phi(-t)));
  return std::exp(sMinusHalfTSq) / (t * std::sqrt(2 * Pi));
}

// The second term of the Wald distribution function,
// exp(2 A Mu/Sigma^2) Phi(-(A + x Mu)/(Sigma sqrt x)); its exponent minus
// t^2/2 is -(A - x Mu)^2/(2 Sigma^2 x).
inline L WaldSecondTerm(L mu, L sigma, L a, L x) {
  const L t = (a + x * mu) / (sigma * std::sqrt(x));
  const L d = a - x * mu;
  return ExpTimesUpperTail(2 * a * mu / (sigma * sigma), t, -d * d / (2 * sigma * sigma * x));
}

// Points at which to split integrals over a Wald stage: around its mean,
// where it is concentrated.
inline std::vector<L> WaldSplits(L mu, L sigma, L a) {
  const L m = a / mu;
  const L sd = std::sqrt(sigma * sigma * a / (mu * mu * mu));
  std::vector<L> s;
  for (L k : {-4.0L, -2.0L, -1.0L, 0.0L, 1.0L, 2.0L, 4.0L, 8.0L}) s.push_back(m + k * sd);
  return s;
}

// Ex-Wald by the convolution of the Wald density (or distribution function)
// with the exponential density.
inline L ExWaldPdf(L mu, L sigma, L a, L lambda, L x) {
  std::vector<L> splits = WaldSplits(mu, sigma, a);
  for (L k : {1.0L, 5.0L, 20.0L}) splits.push_back(x - k / lambda);
  splits.push_back(x / 2);
  return Integrate([&](L s) { return WaldPdf(mu, sigma, a, s) * lambda * std::exp(-lambda * (x - s)); }, 0, x, splits);
}
inline L ExWaldCdf(L mu, L sigma, L a, L lambda, L x) {
  std::vector<L> splits = WaldSplits(mu, sigma, a);
  for (L k : {1.0L, 5.0L, 20.0L}) splits.push_back(x - k / lambda);
  splits.push_back(x / 2);
  return Integrate([&](L s) { return WaldCdf(mu, sigma, a, s) * lambda * std::exp(-lambda * (x - s)); }, 0, x, splits);
}

// Real part of the Faddeeva function w(x + iy), y > 0, by its integral
// (y/pi) * integral of exp(-t^2)/((x - t)^2 + y^2) over the real line.
inline L ReWByIntegration(L x, L y) {
  const auto f = [&](L t) { return std::exp(-t * t) / ((x - t) * (x - t) + y * y); };
  const L lo = std::min(x, L(0)) - 12;
  const L hi = std::max(x, L(0)) + 12;
  std::vector<L> splits{x - y, x, x + y, 0};
  for (L k = -8; k <= 8; k += 1) splits.push_back(k);
  // Beyond |t| = 12 + |x| the Gaussian factor is below 1e-62.
  return (y / Pi) * Integrate(f, lo, hi, splits);
}

// A truncated exponential (rate r1 on [0, c]) plus an exponential (rate r2):
// density and distribution function by integrating over the first stage.
inline L ExpSumTPdf(L r1, L r2, L c, L x) {
  const L norm = 1 - std::exp(-r1 * c);
  return Integrate([&](L s) { return r1 * std::exp(-r1 * s) / norm * r2 * std::exp(-r2 * (x - s)); }, 0,
                   std::min(x, c));
}
inline L ExpSumTCdf(L r1, L r2, L c, L x) {
  const L norm = 1 - std::exp(-r1 * c);
  return Integrate([&](L s) { return r1 * std::exp(-r1 * s) / norm * (1 - std::exp(-r2 * (x - s))); }, 0,
                   std::min(x, c));
}

}  // namespace kestrum::test::oracle
