// Maximum-likelihood fits of the ex-Gaussian and the ex-Wald to reaction
// times drawn from them with a fixed seed. The likelihood is recomputed
// here from independent densities (ResponseTimeOracles), and with it:
//   - the fit's own error is minus that log-likelihood at the estimate;
//   - the estimate is the maximum: one Newton step from it gains less than
//     0.01 in log-likelihood;
//   - each parameter lies within four standard errors of the truth, the
//     errors from the inverse of the observed information (the Hessian of
//     the log-likelihood by central differences).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "ResponseTimeOracles.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using namespace kestrum::test::oracle;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

constexpr int N = 2000;
using Vec3 = std::array<L, 3>;
using Mat3 = std::array<Vec3, 3>;

std::vector<Real> Draws(const std::string& spec, int n, int32_t seed) {
  auto rv = Make(spec);
  std::vector<Real> x(static_cast<std::size_t>(n) + 1, 0);
  if (!rv) return x;
  TheMersenne().SeedMT(seed);
  for (int i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = rv->Random();
  return x;
}

Mat3 Inverse(const Mat3& m) {
  const L det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
      r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
    }
  return r;
}

using LogLikelihood = std::function<L(const Vec3&)>;

// Gradient and Hessian by central differences with relative steps.
void Derivatives(const LogLikelihood& f, const Vec3& at, Vec3& gradient, Mat3& hessian) {
  Vec3 h;
  for (int i = 0; i < 3; ++i) h[i] = 1e-4L * std::fabs(at[i]);
  const L f0 = f(at);
  for (int i = 0; i < 3; ++i) {
    Vec3 p = at, m = at;
    p[i] += h[i];
    m[i] -= h[i];
    const L fp = f(p), fm = f(m);
    gradient[i] = (fp - fm) / (2 * h[i]);
    hessian[i][i] = (fp - 2 * f0 + fm) / (h[i] * h[i]);
    for (int j = 0; j < i; ++j) {
      Vec3 pp = at, pm = at, mp = at, mm = at;
      pp[i] += h[i], pp[j] += h[j];
      pm[i] += h[i], pm[j] -= h[j];
      mp[i] -= h[i], mp[j] += h[j];
      mm[i] -= h[i], mm[j] -= h[j];
      hessian[i][j] = hessian[j][i] = (f(pp) - f(pm) - f(mp) + f(mm)) / (4 * h[i] * h[j]);
    }
  }
}

// allowance: how far the family's log-likelihood may lie from the
// independent one (beyond 1e-9 of it).
void ExpectMaximumNearTruth(const LogLikelihood& logLik, const Vec3& fitted, const Vec3& truth, const char* names[3],
                            L allowance = 0) {
  // The fit's error is minus the log-likelihood.
  EXPECT_NEAR_REAL(LastFitError, -logLik(fitted),
              1e-9 * std::fabs(LastFitError) + allowance);

  Vec3 g;
  Mat3 h;
  Derivatives(logLik, fitted, g, h);
  const Mat3 covariance = [&] {
    Mat3 c = Inverse(h);
    for (auto& row : c)
      for (L& v : row) v = -v;
    return c;
  }();
  // Gain of a Newton step: g' (-H)^-1 g / 2.
  L gain = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) gain += g[i] * covariance[i][j] * g[j] / 2;
  EXPECT_LT(static_cast<double>(gain), 0.01) << "the fit stopped short of the maximum";
  for (int i = 0; i < 3; ++i) {
    const L se = std::sqrt(covariance[i][i]);
    EXPECT_NEAR_REAL(fitted[i], truth[i], 4 * se)
        << names[i] << " (standard error " << static_cast<double>(se) << ")";
  }
}

// Reaction times in milliseconds: ExGaussian(400,40,0.01), a normal stage of
// 400 +- 40 and an exponential stage of mean 100, fitted from (380, 50, 1/80).
TEST(ResponseTimeFits, ExGaussianRecoversItsParameters) {
  CapturedConsole console;
  const std::vector<Real> x = Draws("ExGaussian(400,40,0.01)", N, 1357);
  auto rv = Make("ExGaussian(380,50,0.0125)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(N, x.data(), "RRR");
  ASSERT_TRUE(rv->Initialized);
  const Vec3 fitted{rv->ithParm(1), rv->ithParm(2), rv->ithParm(3)};
  const LogLikelihood logLik = [&](const Vec3& p) {
    L s = 0;
    for (int i = 1; i <= N; ++i) s += std::log(ExGaussianPdf(p[0], p[1], p[2], x[static_cast<std::size_t>(i)]));
    return s;
  };
  const char* names[3] = {"Mu", "Sigma", "Rate"};
  ExpectMaximumNearTruth(logLik, fitted, {400, 40, 0.01L}, names);
}

// The ex-Wald density for Disc >= 0 by Schwarz's closed form, Lambda
// exp(-Lambda x + (Mu - k) A/Sigma^2) times the distribution function of the
// Wald stage with drift k = sqrt(Mu^2 - 2 Lambda Sigma^2), that one from
// Boost's inverse Gaussian (the form agrees with the convolution integral at
// the reference points).
L ExWaldSchwarzPdf(L mu, L sigma, L a, L lambda, L x) {
  const L k = std::sqrt(mu * mu - 2 * lambda * sigma * sigma);
  return lambda * std::exp(-lambda * x + (mu - k) * a / (sigma * sigma)) * WaldCdf(k, sigma, a, x);
}

// A Wald stage of mean 400 and SD 50 (drift 0.4, boundary 160, unit
// diffusion, fixed in the fit) and an exponential stage of mean 100, fitted
// from (0.35, 1, 150, 1/80).
TEST(ResponseTimeFits, ExWaldRecoversItsParameters) {
  CapturedConsole console;
  const std::vector<Real> x = Draws("ExWald(0.4,1,160,0.01)", N, 2468);
  auto rv = Make("ExWald(0.35,1,150,0.0125)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(N, x.data(), "RFRR");
  ASSERT_TRUE(rv->Initialized);
  EXPECT_EQ(rv->ithParm(2), 1);
  const Vec3 fitted{rv->ithParm(1), rv->ithParm(3), rv->ithParm(4)};
  const LogLikelihood logLik = [&](const Vec3& p) {
    L s = 0;
    for (int i = 1; i <= N; ++i) s += std::log(ExWaldSchwarzPdf(p[0], 1, p[1], p[2], x[static_cast<std::size_t>(i)]));
    return s;
  };
  // The family's density takes the asymptotic form of the drift-k Wald
  // stage's second term, whose relative error is below 4e-4 of that term:
  // each log-density may differ by that error over the density.
  L allowance = 0;
  for (int i = 1; i <= N; ++i) {
    const L xi = x[static_cast<std::size_t>(i)];
    const L mu = fitted[0], a = fitted[1], lambda = fitted[2];
    const L k = std::sqrt(mu * mu - 2 * lambda);
    const L t = (a + xi * k) / std::sqrt(xi);
    const L e = -lambda * xi + (mu - k) * a;
    const L d = a - xi * k;
    const L second = lambda * ExpTimesUpperTail(e + 2 * a * k, t, e - d * d / (2 * xi));
    allowance += 4e-4L * second / ExWaldSchwarzPdf(mu, 1, a, lambda, xi);
  }
  const char* names[3] = {"Mu", "A", "Lambda"};
  ExpectMaximumNearTruth(logLik, fitted, {0.4L, 160, 0.01L}, names, allowance);
}

}  // namespace
