#include "distributions/families/Normal.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// The support is cut this many standard deviations from the mean.
constexpr Real BoundSDs = 20;
std::unique_ptr<NormalRV> standardNormalObject;
}  // namespace

NormalRV* StandardNormal = nullptr;

Real NormalTailAS66(Real z, bool upper) {
  bool up = upper;
  if (z < 0) {
    up = !up;
    z = -z;
  }
  Real q;
  const Real y = z * z / 2;
  if (z <= 1.28L) {
    q = 0.5L - z * (0.398942280444L -
                    0.399903438504L * y /
                        (y + 5.75885480458L -
                         29.8213557808L / (y + 2.62433121679L + 48.6959930692L / (y + 5.92885724438L))));
  } else {
    // The tail form keeps its relative accuracy (about 4e-11) for every z,
    // so the tail is not cut to 0 beyond 7 but follows down to where the
    // exponential underflows.
    q = 0.398942280385L * FastExp(-y) /
        (z - 3.8052e-8L +
         1.00000615302L /
             (z + 3.98064794e-4L +
              1.98615381364L /
                  (z - 0.151679116635L +
                   5.29330324926L /
                       (z + 4.8385912808L -
                        15.1508972451L / (z + 0.742380924027L + 30.789933034L / (z + 3.99019417011L))))));
  }
  // q is the tail beyond |z|; up asks for the other side.
  return up ? q : 1 - q;
}

Real StandardNormalQuantile(Real p) {
  // X(q) for the tail probability q <= 0.5.
  auto x = [](Real q) {
    const Real t = std::sqrt(FastLog(1 / (q * q)));
    return t - (2.515517L + 0.802853L * t + 0.010328L * t * t) /
                   (1 + 1.432788L * t + 0.189269L * t * t + 0.001308L * t * t * t);
  };
  if (p > 0.5L) return x(1 - p);
  if (p < 0.5L) return -x(p);
  return 0;
}

NormalRV::NormalRV() {
  static constexpr ParmRow Rows[] = {Plain<&NormalRV::Mu>(), LowerBounded<&NormalRV::Sigma>(0)};
  static constexpr ParmTable Table{"Normal", "RR", Rows, ReinitWith<&NormalRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::RawMoment, Fn::CenMoment, Fn::SkewCubeRoot, Fn::Kurtosis,
                                          Fn::Random, Fn::MGF, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
}

void NormalRV::Init(Real mu, Real sigma) {
  BeginInit();
  if (sigma <= 0)
    return RefuseParms("Trying to initialize Normal distrib. with negative/zero standard deviation.");
  Mu = mu;
  Sigma = sigma;
  invSigma_ = 1 / sigma;
  densityScale_ = invSigma_ / SqrtTwoPi;
  lnDensityScale_ = -std::log(sigma) - LnRootTwoPi;
  LowerBound = mu - BoundSDs * sigma;
  UpperBound = mu + BoundSDs * sigma;
  AcceptParms({mu, sigma});
}

// The density follows the formula on the whole line, so that a far outlier
// costs its true log-density; the practical bounds serve the numerical routes.
Real NormalRV::PDF(Real x) {
  const Real z = (x - Mu) * invSigma_;
  return FastExp(-z * z / 2) * densityScale_;
}

Real NormalRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  return NormalTailAS66((x - Mu) * invSigma_, false);
}

Real NormalRV::InverseCDF(Real p) {
  if (p < 0 || p > 1) Warning(5, "Illegal probability requested from Normal.InverseCDF");
  if (p == 0) p = 1e-6L;
  if (p == 1) p = NearlyOne;
  return Mu + Sigma * StandardNormalQuantile(p);
}

Real NormalRV::Random() {
  // Polar method: a point drawn uniformly in the unit disc (a sign draw
  // before each coordinate) gives one normal value; its partner is dropped.
  Real u;
  Real w;
  Real s;
  do {
    const Real signU = CurrentRNG->RealRNG();
    u = CurrentRNG->RealRNG();
    if (signU < 0.5L) u = -u;
    const Real signW = CurrentRNG->RealRNG();
    w = CurrentRNG->RealRNG();
    if (signW < 0.5L) w = -w;
    s = u * u + w * w;
  } while (!(s > 0 && s < 1));
  return Mu + Sigma * w * std::sqrt(-2 * std::log(s) / s);
}

Real NormalRV::MGF(Real t) {
  const Real st = Sigma * t;
  return std::exp(Mu * t + st * st / 2);
}

Real NormalRV::RawMoment(int16_t k) {
  switch (k) {
    case 0: return 1;
    case 1: return Mu;
    case 2: return Sigma * Sigma + Mu * Mu;
    default: return IntegralXToNxPDF(LowerBound, UpperBound, k);
  }
}

Real NormalRV::CenMoment(int16_t k) {
  if (k % 2 != 0) return 0;
  switch (k) {
    case 0: return 1;
    case 2: return Variance();
    case 4: {
      const Real v = Variance();
      return 3 * v * v;
    }
    default: return IntegralX_muToNxPDF(LowerBound, UpperBound, Mu, k);
  }
}

// The log-likelihood as the sum of -z^2/2, plus n times the log of the
// density's scale: no exponential or logarithm per score.
Real NormalRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  // -z^2/2 <= 0: one comparison keeps both the exponential and the density
  // far from underflow.
  if (!LnDensityInRange(lnDensityScale_)) return LnLikelihoodByPDF(*this, n, x);
  const Real vLow = -LnDensityGuard - std::max(lnDensityScale_, Real{0});
  // The squared deviations summed four at a time, so that the long chain of
  // additions takes one step per four scores, with the largest block's sum
  // kept: when even it leaves the exponent in range, so does every score,
  // and the sum is the whole log-likelihood. Otherwise the scores go one by
  // one, with the rules for those out of range.
  const Real mu = Mu;
  Real sum = 0, largest = 0;
  int32_t i = 1;
  for (; i + 3 <= n; i += 4) {
    const Real d0 = x[i] - mu, d1 = x[i + 1] - mu, d2 = x[i + 2] - mu, d3 = x[i + 3] - mu;
    const Real block = (d0 * d0 + d1 * d1) + (d2 * d2 + d3 * d3);
    sum += block;
    if (block > largest) largest = block;
  }
  for (; i <= n; ++i) {
    const Real d = x[i] - mu;
    sum += d * d;
    if (d * d > largest) largest = d * d;
  }
  const Real h = invSigma_ * invSigma_ / 2;
  if (-largest * h > vLow) return static_cast<Real>(n) * lnDensityScale_ - sum * h;
  return ClosedLnLikelihood<0>(*this, n, x, lnDensityScale_, {}, [this, vLow](Real xi, Real& v, std::array<Real, 0>&) {
    const Real z = (xi - Mu) * invSigma_;
    v = -z * z / 2;
    return v > vLow;
  });
}

Real NormalRV::Mean() { return Mu; }
Real NormalRV::Variance() { return Sigma * Sigma; }
Real NormalRV::SkewCubeRoot() { return 0; }
Real NormalRV::Kurtosis() { return 3; }

void NormalUnitStart() {
  RegisterFamilyRow<NormalRV>(
      {"Normal", 2, "Mu,Sigma", "RRUUU", "Normal distribution requires 2 parameters."},
      InitWithArgs<&NormalRV::Init>);
  standardNormalObject = std::make_unique<NormalRV>();
  standardNormalObject->Init(0, 1);
  StandardNormal = standardNormalObject.get();
}

}  // namespace kestrum
