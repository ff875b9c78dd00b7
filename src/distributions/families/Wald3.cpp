#include "distributions/families/Wald3.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/core/SearchRetrace.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "distributions/families/Uniform.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Beyond this size of (A + x Mu)/(Sigma sqrt x) the second term of the
// distribution function takes its asymptotic form.
constexpr Real AsymptoticFrom = 5.5L;
}  // namespace

Wald3RV::Wald3RV() {
  static constexpr ParmRow Rows[] = {
      LowerBounded<&Wald3RV::Mu>(0),
      LowerBounded<&Wald3RV::Sigma>(0),
      LowerBounded<&Wald3RV::A>(0)
  };
  static constexpr ParmTable Table{"Wald3", "RFR", Rows, ReinitWith<&Wald3RV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::Random, Fn::LnLikelihood});
}

void Wald3RV::Init(Real mu, Real sigma, Real a) {
  BeginInit();
  if (mu <= 0 || sigma <= 0 || a <= 0)
    return RefuseParms("Trying to initialize Wald3 distrib. with negative/zero parameter.");
  Mu = mu;
  Sigma = sigma;
  A = a;
  SigmaSq = sigma * sigma;
  TwoSigmaSq = 2 * SigmaSq;
  lnExpTerm_ = std::min(2 * a * mu / SigmaSq, MaxLnArg);
  ExpTerm = std::exp(lnExpTerm_);
  densityScale_ = a / (sigma * SqrtTwoPi);
  lnDensityScale_ = std::log(densityScale_);
  scores_.Set(-1.5L, a / mu);
  SetBounds();
  AcceptParms({mu, sigma, a});
}

// Provisional bounds, then the generic search inside them, retraced from a
// narrow band around each quantile (a few Newton steps) instead of run.
void Wald3RV::SetBounds() {
  LowerBound = 1e-35L;
  UpperBound = 100 * A / Mu;
  LowerBound = RetraceInverseCDFBySearch(*this, 1e-35L, QuantileBand(1e-35L, LowerTailZ));
  UpperBound = RetraceInverseCDFBySearch(*this, NearlyOne, QuantileBand(NearlyOne, UpperTailZ));
}

// Newton's start is the x at which (x Mu - A)/(Sigma sqrt x) is z, the first
// term's quantile alone: the root of Mu u^2 - z Sigma u - A in u = sqrt x,
// formed without cancellation. The distribution function steps where the
// second term changes to its asymptotic form, at (A + x Mu)/(Sigma sqrt x) =
// 5.5; the step is about 4e-4 of that term, so the search's points within
// 1e-3 of those places are evaluated.
SearchBand Wald3RV::QuantileBand(Real p, Real z) {
  const Real b = z * Sigma;
  const Real root = std::sqrt(b * b + 4 * Mu * A);
  const Real u = b >= 0 ? (b + root) / (2 * Mu) : 2 * A / (root - b);
  SearchBand band = NewtonQuantileBand(*this, p, u * u);
  const Real c = AsymptoticFrom * Sigma;
  const Real disc = c * c - 4 * Mu * A;
  if (disc >= 0) {
    const Real r = std::sqrt(disc);
    const Real uHigh = (c + r) / (2 * Mu);
    const Real uLow = A / (Mu * uHigh);  // the product of the roots is A / Mu
    band.Steps = {uLow * uLow, uHigh * uHigh};
    band.StepWidth = 1e-3L;
  }
  return band;
}

// The density and distribution function follow the formula over the whole
// support x > 0; the practical bounds serve the numerical routes only.
Real Wald3RV::PDF(Real x) {
  if (x <= 0) return 0;
  const Real d = A - x * Mu;
  const Real e = -d * d / (x * TwoSigmaSq);
  if (e < MinLnArg) return 0;
  return densityScale_ / (x * std::sqrt(x)) * FastExp(e);
}

// The log-likelihood as -(A - x Mu)^2 / (2 Sigma^2 x) summed, less 1.5 ln of
// the product of the scores (one logarithm for all of them), plus
// n ln(A / (Sigma sqrt(2 pi))).
Real Wald3RV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real k = lnDensityScale_ + scores_.LnShift(-1.5L);
  // The density's factor A / (Sigma sqrt(2 pi) x^1.5) must be an ordinary
  // real too.
  if (!(LnPartInRange(lnDensityScale_) && LnPartInRange(scores_.LnShift(-1.5L)) && LnPartInRange(k)))
    return LnLikelihoodByPDF(*this, n, x);
  return ClosedLnLikelihood<1>(*this, n, x, k, {-1.5L}, [this, k](Real xi, Real& v, std::array<Real, 1>& g) {
    const Real d = A - xi * Mu;
    v = -d * d / (xi * TwoSigmaSq);
    g[0] = xi * scores_.Scale;
    return xi > 0 && v > -LnDensityGuard && scores_.Covers(g[0]) && LnPartInRange(v + k);
  });
}

Real Wald3RV::CDF(Real x) {
  if (x <= 0) return 0;
  const Real f = ClosedCDF<false>(x, 0);
  return f > 1 ? 1 : f;
}

Real Wald3RV::CDFTimesExp(Real x, Real s) const { return ClosedCDF<true>(x, s); }

template <bool Scaled>
Real Wald3RV::ClosedCDF(Real x, Real s) const {
  const Real m = x * Mu;
  const Real sd = Sigma * std::sqrt(x);
  const Real z1 = (m - A) / sd;
  const Real t = (A + m) / sd;
  // exp(2 A Mu/Sigma^2 - t^2/2) = exp(-z1^2/2): the second term's exponential
  // combined with ExpTerm.
  const Real halfZ1Sq = z1 * z1 / 2;
  const Real c1 = Scaled ? NormalUpperTailTimesExp(-z1, s, s - halfZ1Sq) : NormalLowerTail(z1);
  if (t > AsymptoticFrom) {
    // ExpTerm Phi(-t) ~ exp(-z1^2/2) exp(-0.94/t^2) / (t sqrt(2 pi)).
    return c1 + std::exp(s - halfZ1Sq - 0.94L / (t * t)) / (t * SqrtTwoPi);
  }
  if (Scaled) return c1 + NormalUpperTailTimesExp(t, s + lnExpTerm_, s - halfZ1Sq);
  return c1 + ExpTerm * NormalUpperTail(t);
}

Real Wald3RV::Random() {
  const Real m = A / Mu;
  const Real phi = Mu * A / SigmaSq;
  const Real z = StandardNormal->Random();
  const Real y = z * z;
  const Real u = StandardUniform->Random();
  Real r = 1 + (y - std::sqrt(y * y + 4 * phi * y)) / (2 * phi);
  if (u > 1 / (1 + r)) r = 1 / r;
  return r * m;
}

Real Wald3RV::Mean() { return A / Mu; }
Real Wald3RV::Variance() { return SigmaSq * A / (Mu * Mu * Mu); }

void Wald3UnitStart() {
  RegisterFamilyRow<Wald3RV>({"Wald3", 3, "Mu,Sigma,A", "RRRUU", "Wald3 distribution requires 3 parameters."},
                             InitWithArgs<&Wald3RV::Init>);
}

}  // namespace kestrum
