#include "distributions/families/ExGaussian.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/core/Cumulants.hpp"
#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// The normal stage is cut this many standard deviations from Mu, as the
// Normal family cuts its own support.
constexpr Real NormalBoundSDs = 20;
}  // namespace

ExGaussianRV::ExGaussianRV() {
  static constexpr ParmRow Rows[] = {
      Plain<&ExGaussianRV::Mu>(),
      LowerBounded<&ExGaussianRV::Sigma>(0),
      LowerBounded<&ExGaussianRV::Rate>(0)
  };
  static constexpr ParmTable Table{"ExGaussian", "RRR", Rows, ReinitWith<&ExGaussianRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::CenMoment, Fn::Random, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-10L, 10000);
}

void ExGaussianRV::Init(Real mu, Real sigma, Real rate) {
  BeginInit();
  if (sigma <= 0)
    return RefuseParms("Trying to initialize ExGaussian distrib. with too-small standard deviation.");
  if (rate <= 0) return RefuseParms("Trying to initialize ExGaussian distrib. with too-small rate.");
  StoreParameters(mu, sigma, rate);
  AcceptParms({mu, sigma, rate});
}

void ExGaussianRV::StoreParameters(Real mu, Real sigma, Real rate) {
  Mu = mu;
  Sigma = sigma;
  Rate = rate;
  invSigma_ = 1 / sigma;
  rateSigma_ = rate * sigma;
  lnRate_ = std::log(rate);
  LowerBound = mu - NormalBoundSDs * sigma;
  // The standard exponential's quantile at 1 - 1e-35 is its upper bound, 14.
  UpperBound = mu + NormalBoundSDs * sigma + StandardExponential->InverseCDF(1 - 1e-35L) / rate;
}

// The density follows the formula on the whole line, so that a far outlier
// costs its true log-density; the practical bounds serve the numerical routes.
Real ExGaussianRV::PDF(Real x) {
  // With z = (x - Mu)/Sigma the density is Rate e^s P(Z > Rate Sigma - z),
  // s = Rate Sigma (Rate Sigma/2 - z); in the tail form the tail's own
  // exponential combined with e^s is exp(-z^2/2).
  const Real z = (x - Mu) * invSigma_;
  const NormalTailFactor p = NormalUpperTailFactor(static_cast<double>(rateSigma_ - z));
  const Real exponent = p.TailForm ? as66::LnTailScale - z * z / 2 : rateSigma_ * (rateSigma_ / 2 - z);
  return Rate * FastExp(exponent) * p.Factor;
}

// The log-likelihood from AS 66 in log form, as the density forms it: the
// exponents summed, and the tail's factors gathered under one logarithm,
// plus n ln Rate. The exponents are linear in z outside the tail form and
// -z^2/2 in it, so the loop sums z and z^2 and forms the exponents' sum at
// the end. No logarithm per score, and no exponential but where the score
// lies beyond the normal stage's lower tail.
Real ExGaussianRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real mu = Mu;
  const Real invSigma = invSigma_;
  const Real rateSigma = rateSigma_;
  // The closed form covers the scores whose exponent, with ln Rate, lies
  // within half the guard: in the tail form (z < Rate Sigma - 1.28) |z| below
  // a reach, outside it z below Rate Sigma/2 + reach/(Rate Sigma) (which the
  // lower end of that form always exceeds). That is one interval of z, so of
  // t = Rate Sigma - z, which the normal tail has in double anyway.
  const double rs = static_cast<double>(rateSigma_);
  const double reach = static_cast<double>(LnDensityGuard / 2 - std::fabs(lnRate_));
  double tLo = std::numeric_limits<double>::infinity();
  double tHi = -tLo;
  if (reach > 1) {
    const double zLo = -std::sqrt(2 * (reach + static_cast<double>(as66::LnTailScale)));
    const double zHi = std::max(rs - as66::TailFrom, rs / 2 + reach / rs);
    tLo = rs - zHi;
    tHi = rs - zLo;
  }
  const auto covered = [=](double t, const NormalTailFactor& p) {
    return t > tLo && t < tHi && p.Factor >= SmallestDoubleFactor;
  };
  Real sumZ = 0;       // z over the covered scores outside the tail form
  Real sumHalfZ2 = 0;  // z^2/2 over those in it
  int32_t count = 0;   // the covered scores
  int32_t tail = 0;    // those in the tail form
  LnDoubleProduct factors;
  for (int32_t i = 1; i <= n; ++i) {
    const Real z = (x[i] - mu) * invSigma;
    const double t = static_cast<double>(rateSigma - z);
    const NormalTailFactor p = NormalUpperTailFactor(t);
    if (covered(t, p)) [[likely]] {
      if (p.TailForm) {
        sumHalfZ2 += z * z / 2;
        ++tail;
      } else {
        sumZ += z;
      }
      factors.Times(p.Factor);
      if (++count % ProductBatch == 0) factors.Normalize();
    }
  }
  Real total = static_cast<Real>(count - tail) * (rateSigma * rateSigma / 2) - rateSigma * sumZ +
               static_cast<Real>(tail) * as66::LnTailScale - sumHalfZ2 + static_cast<Real>(count) * lnRate_ +
               factors.Ln();
  // The scores the closed form does not cover take the density and the
  // likelihood's rules.
  if (count < n) {
    Real rest = 0;
    for (int32_t i = 1; i <= n; ++i) {
      const double t = static_cast<double>(rateSigma - (x[i] - mu) * invSigma);
      if (!covered(t, NormalUpperTailFactor(t))) rest += LnScoreFromPDF(*this, x[i]);
    }
    total += rest;
  }
  return total;
}

Real ExGaussianRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x > UpperBound) return 1;
  const Real z = (x - Mu) * invSigma_;
  const Real e = rateSigma_ * (rateSigma_ / 2 - z);
  const Real f = NormalLowerTail(z) - NormalUpperTailTimesExp(rateSigma_ - z, e, -z * z / 2);
  // Rounding can take the difference a hair outside [0, 1] far out.
  if (f < 0) return 0;
  if (f > 1) return 1;
  return f;
}

Real ExGaussianRV::Random() {
  const Real normal = StandardNormal->Random();
  const Real u = CurrentRNG->RealRNG();
  // A draw of exactly 0 would give an infinite exponential stage; it counts
  // as 0, as the Exponential family's own draws do.
  const Real exponential = u == 0 ? 0 : -std::log(u) / Rate;
  return Mu + Sigma * normal + exponential;
}

Real ExGaussianRV::Mean() { return Mu + 1 / Rate; }
Real ExGaussianRV::Variance() { return 1 / (Rate * Rate) + Sigma * Sigma; }

// The normal stage adds Sigma^2 to the second cumulant and nothing above it;
// the exponential stage adds (m-1)! tau^m to the m-th. So the third central
// moment is 2 tau^3 and the fourth 3 Sigma^4 + 6 Sigma^2 tau^2 + 9 tau^4.
Real ExGaussianRV::CenMoment(int16_t n) {
  if (n < 0 || n > MaxCumulantOrder) return GenericRV::CenMoment(n);
  const Real tau = 1 / Rate;
  const Real s2 = Sigma * Sigma;
  return CentralMomentFromCumulants(n, [tau, s2](int m) {
    const Real exponential = FactorialOfOneLess(m) * PowerOf(tau, m);
    return m == 2 ? exponential + s2 : exponential;
  });
}

void ExGaussianUnitStart() {
  RegisterFamilyRow<ExGaussianRV>(
      {"ExGaussian", 3, "Mu,Sigma,Rate", "RRUUU", "ExGaussian distribution requires 3 parameters."},
      InitWithArgs<&ExGaussianRV::Init>);
}

}  // namespace kestrum
