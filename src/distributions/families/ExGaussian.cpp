#include "distributions/families/ExGaussian.hpp"

#include <cmath>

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
  // With z = (x - Mu)/Sigma: e = Rate Sigma (Rate Sigma/2 - z), and the
  // normal factor is P(Z > Rate Sigma - z), whose tail exponential combined
  // with e is exp(-z^2/2).
  const Real z = (x - Mu) * invSigma_;
  const Real e = rateSigma_ * (rateSigma_ / 2 - z);
  return Rate * NormalUpperTailTimesExp(rateSigma_ - z, e, -z * z / 2);
}

// The log-likelihood from AS 66 in log form: the exponents summed, and the
// tail's factors and denominators gathered under one logarithm each, plus
// n ln Rate. No logarithm per score, and no exponential in the far tails.
Real ExGaussianRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  return ClosedLnLikelihood<2>(*this, n, x, lnRate_, {1, -1}, [this](Real xi, Real& v, std::array<Real, 2>& g) {
    const Real z = (xi - Mu) * invSigma_;
    const Real e = rateSigma_ * (rateSigma_ / 2 - z);
    NormalUpperTailTimesExpLnParts(rateSigma_ - z, e, -z * z / 2, v, g[0], g[1]);
    return LnPartInRange(v) && LnPartInRange(v + lnRate_) && g[1] < 0x1p4000L;
  });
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
