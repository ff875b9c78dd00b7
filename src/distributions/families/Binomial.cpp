#include "distributions/families/Binomial.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// The trimmed support holds all but this much of the probability...
constexpr Real UncoveredProbability = 1e-6L;
// ...and a support that holds less than this is a failure.
constexpr Real RequiredProbability = 0.9999L;
// Each of N P and N Q above this: exact, whatever P.
constexpr Real ExactAbove = 20;
// Beyond this many terms on the shorter side the exact distribution function
// is the incomplete beta I_Q(N - k, k + 1) instead of the sum.
constexpr Real DirectSumMaxTerms = 1000;
// P (or Q) below this: the Poisson approximation.
constexpr Real PoissonApproxBelow = 0.01L;
// A term this small against the sum so far, past the mode, ends a sum.
constexpr Real NegligibleTerm = 1e-22L;
}  // namespace

BinomialRV::BinomialRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&BinomialRV::N>(1), Bounded<&BinomialRV::P>(0, 1)};
  static constexpr ParmTable Table{"Binomial", "IR", Rows, ReinitWith<&BinomialRV::Init>};
  SetUpFamily(Table, RVKind::Discrete, {Fn::PDF, Fn::CDF, Fn::MGF, Fn::Mean, Fn::Variance, Fn::Skewness,
                                        Fn::Kurtosis, Fn::LnLikelihood});
}

void BinomialRV::Init(int32_t n, Real p) {
  BeginInit();
  if (n < 1) return RefuseParms("Tried to initialize Binomial with N<1.");
  if (!(p >= 0 && p <= 1)) return RefuseParms("Tried to initialize Binomial with P<0 or P>1.");
  N = n;
  P = p;
  if (BuildDescriptions) Description = DescribeFamily("Binomial", {IntToStr(n), RealToStr(p)});
  Initialized = true;
  NP = N * P;
  Q = 1 - P;
  NQ = N * Q;
  NPQ = Q * NP;
  lnP_ = P > 0 ? std::log(P) : 0;
  lnQ_ = Q > 0 ? std::log1p(-P) : 0;
  lnFactN_ = LnFactorial(N);
  lnQToN_ = N * lnQ_;
  lnPToN_ = N * lnP_;

  // With both N P and N Q above 20 the probabilities are computed exactly
  // (log-factorials, and the incomplete beta for a distribution function
  // whose sum would be long), which costs about what the normal approximation did and
  // is not 1.5% off in its tails. The Poisson approximations stay for a
  // small N P or N Q, where they are good to about P.
  if (NP > ExactAbove && NQ > ExactAbove) {
    Approximation = Exact;
    qToN_ = std::exp(N * lnQ_);
    pToN_ = std::exp(N * lnP_);
    odds_ = P / Q;
  } else if (P < PoissonApproxBelow) {
    Approximation = PoissonOfNP;
    PoissonPart.Init(NP);
  } else if (Q < PoissonApproxBelow) {
    Approximation = PoissonOfNQ;
    PoissonPart.Init(NQ);
  } else {
    Approximation = Exact;
    qToN_ = std::exp(N * lnQ_);
    pToN_ = std::exp(N * lnP_);
    odds_ = P / Q;
  }

  // Trim the support: widen [lo, hi] around N P, one count on each side at
  // a time, until it holds all but 1e-6 of the probability or all counts.
  const Real h = std::round(NP);
  Real lo = h;
  Real hi = h + 1;
  if (h == N) {
    lo = N - 1;
    hi = N;
  }
  Real sum = PDF(lo) + PDF(hi);
  while (sum < 1 - UncoveredProbability && !(lo < 1 && hi >= N)) {
    if (lo >= 1) {
      lo -= 1;
      sum += PDF(lo);
    }
    if (hi < N) {
      hi += 1;
      sum += PDF(hi);
    }
  }
  if (sum < RequiredProbability) {
    Con().WriteLn("Failed to catch all probability in BinomialRV.Init.");
    Con().WriteLn("N = " + IntToStr(N) + ", P = " + FmtReal(P, 10, 5));
    Con().WriteLn("SumPr = " + RealToStr(sum) + ", StartLow, StartUp = " +
                  IntToStr(static_cast<int64_t>(lo)) + " " + IntToStr(static_cast<int64_t>(hi)));
    EndRun(HaltExitCode);
  }
  LowerBound = lo;
  UpperBound = hi;
  NValues = RoundToInt32(hi - lo + 1);
}

// Integrality is not tested.
bool BinomialRV::LegalValue(Real x) { return 0 <= x && x <= N; }

Real BinomialRV::NearestLegal(Real x) {
  if (x < 0.5L) return 0;
  if (x > N - 0.5L) return N;
  return std::round(x);
}

Real BinomialRV::IthValue(int32_t i) { return static_cast<Real>(i) - 1 + LowerBound; }

Real BinomialRV::PDF(Real x) {
  if (!LegalValue(x)) return 0;
  switch (Approximation) {
    case Exact: {
      if (P == 0) return x == 0 ? 1 : 0;
      if (P == 1) return x == N ? 1 : 0;
      const Real k = std::round(x);
      // Near either end, C(N, k) P^k Q^(N-k) is Q^N times the product of
      // (N - i) P / Q over i < k divided by k! (or the same from the other
      // end); elsewhere it is one exponential of tabled log-factorials.
      if (k <= MaxSmallCount || N - k <= MaxSmallCount) {
        const bool fromZero = k <= N - k;
        const int j = static_cast<int>(fromZero ? k : N - k);
        const Real ratio = fromZero ? odds_ : 1 / odds_;
        Real r = (fromZero ? qToN_ : pToN_) * InverseFactorial(j);
        for (int i = 0; i < j; ++i) r *= (N - i) * ratio;
        return r;
      }
      return FastExp(lnFactN_ - LnFactorial(k) - LnFactorial(N - k) + k * lnP_ + (N - k) * lnQ_);
    }
    case PoissonOfNP: {
      // The jump of the distribution function at k: the Poisson probability
      // of k, and at N the Poisson mass from N up.
      const Real k = std::trunc(x);
      if (k >= N) return 1 - PoissonPart.CDF(N - 1);
      return PoissonPart.PDF(k);
    }
    default: {
      // Mirrored: the Poisson probability of N - k failures, and at 0 the
      // Poisson mass from N failures up.
      const Real k = std::trunc(x);
      if (k < 1) return 1 - PoissonPart.CDF(N - 1);
      return PoissonPart.PDF(N - k);
    }
  }
}

// The log-likelihood from tabled log-factorials: ln C(N, k) + k ln P +
// (N - k) ln Q for the exact probabilities, the Poisson's x ln Mu - Mu - ln x!
// for its approximations; no exponential or logarithm per score. The
// approximations' end counts (the Poisson mass beyond N) and P of 0 or 1 take
// the density's route.
Real BinomialRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  if (Approximation == Exact) {
    if (!(P > 0 && P < 1)) return LnLikelihoodByPDF(*this, n, x);
    return ClosedLnLikelihood<0>(*this, n, x, lnFactN_, {}, [this](Real xi, Real& v, std::array<Real, 0>&) {
      if (!BinomialRV::LegalValue(xi)) return false;
      // 0 <= k <= N < 2^31: exact as a double and as an integer.
      int64_t ik = 0;
      const Real k = IsSmallCount(xi, ik) ? xi : std::round(xi);
      ik = static_cast<int64_t>(static_cast<double>(k));
      const int64_t im = N - ik;
      const Real m = N - k;
      const Real lnFactK = ik < LnFactorialTableCount ? lnFactorials_[ik] : LnFactorial(k);
      const Real lnFactM = im < LnFactorialTableCount ? lnFactorials_[im] : LnFactorial(m);
      v = k * lnP_ + m * lnQ_ - lnFactK - lnFactM;
      // Near either end the density multiplies up from Q^N (or P^N), which
      // must then be an ordinary real for the two to agree.
      if ((k <= MaxSmallCount || N - k <= MaxSmallCount) && !LnDensityInRange(k <= N - k ? lnQToN_ : lnPToN_))
        return false;
      return LnDensityInRange(v + lnFactN_);
    });
  }
  if (!(PoissonPart.Mu > 0)) return LnLikelihoodByPDF(*this, n, x);
  const bool mirrored = Approximation == PoissonOfNQ;
  return ClosedLnLikelihood<0>(*this, n, x, 0, {}, [this, mirrored](Real xi, Real& v, std::array<Real, 0>&) {
    if (!BinomialRV::LegalValue(xi)) return false;
    int64_t ik = 0;
    const Real k = IsSmallCount(xi, ik) ? xi : std::trunc(xi);
    if (mirrored ? k < 1 : k >= N) return false;
    v = PoissonPart.LnProbability(mirrored ? N - k : k);
    return LnDensityInRange(v);
  });
}

Real BinomialRV::CDF(Real x) {
  if (!(x >= 0)) return 0;
  const Real k = std::floor(x);
  // No count exceeds N, whatever the approximation.
  if (k >= N) return 1;
  switch (Approximation) {
    case Exact: return ExactCDF(k);
    case PoissonOfNP: return PoissonPart.CDF(k);
    default: return 1 - PoissonPart.CDF(N - k - 1);
  }
}

// P(X <= k) for an integral 0 <= k < N, summing the shorter side by the
// ratio of neighbouring probabilities.
Real BinomialRV::ExactCDF(Real k) const {
  if (P == 0) return 1;
  if (P == 1) return 0;
  if (std::min(k + 1, N - k) > DirectSumMaxTerms) {
    // P(X <= k) = I_Q(N - k, k + 1), with Q and P both exact, where the
    // shorter sum would take many terms.
    Real lower, upper;
    BetaIPair(N - k, k + 1, Q, P, lower, upper);
    return lower;
  }
  const Real odds = odds_;
  const auto last = static_cast<int32_t>(k);
  if (k + 1 <= N - k) {
    Real t = qToN_;
    Real s = t;
    for (int32_t i = 0; i < last; ++i) {
      t *= (N - i) * odds / (i + 1);
      s += t;
      if (i + 1 > NP && t <= s * NegligibleTerm) break;
    }
    return s;
  }
  Real t = pToN_;
  Real u = t;
  for (int32_t i = N; i > last + 1; --i) {
    t *= static_cast<Real>(i) / ((N - i + 1) * odds);
    u += t;
    if (i - 1 < NP && t <= u * NegligibleTerm) break;
  }
  return 1 - u;
}

Real BinomialRV::MGF(Real t) { return PowerOf(P * std::exp(t) + Q, N); }
Real BinomialRV::Mean() { return NP; }
Real BinomialRV::Variance() { return NPQ; }

Real BinomialRV::Skewness() {
  // A one-point distribution (P = 0 or 1) has no spread to scale by.
  if (NPQ == 0) return 0;
  return (Q - P) / std::sqrt(NPQ);
}

Real BinomialRV::Kurtosis() {
  if (NPQ == 0) {
    Warning(8, "Cannot compute Kurtosis because variance is zero.");
    return 0;
  }
  return 3 - 6.0L / N + 1 / NPQ;
}

void BinomialUnitStart() {
  RegisterFamilyRow<BinomialRV>({.Name = "Binomial",
                                 .NParms = 2,
                                 .ParmNames = "N,P",
                                 .TypeCodes = "IRUUU",
                                 .CountMessage = "Binomial distribution requires 2 parameters."},
                                [](BinomialRV& rv, const ParsedCommand& p) {
                                  rv.Init(RoundToInt32(ArgReal(p, 1)), ArgReal(p, 2));
                                });
}

}  // namespace kestrum
