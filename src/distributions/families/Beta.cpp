#include "distributions/families/Beta.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/FastMath.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr int MaxBoundSteps = 10001;
const Real LnTail = std::log(1e-6L);  // of the bounds' tail probability

// The first k below last at which holds(k) is true, or last when there is
// none, for a holds that is false up to some k and true from there on:
// galloping from a guess and then bisection, so that a guess near the answer
// costs two calls of holds instead of one per step below it.
template <class Holds>
int FirstHolding(Holds holds, Real guess, int last) {
  const auto h = [&](int k) { return k >= last || holds(k); };
  const int g = guess > 0 ? static_cast<int>(std::min(guess, static_cast<Real>(last))) : 0;
  int lo = -1;    // h(lo) is false (-1: none below the range)
  int hi = last;  // h(hi) is true
  if (h(g)) {
    hi = g;
    for (int step = 1; hi - lo > 1; step *= 2) {
      const int k = std::max(hi - step, lo + 1);
      if (!h(k)) {
        lo = k;
        break;
      }
      hi = k;
    }
  } else {
    lo = g;
    for (int step = 1; hi - lo > 1; step *= 2) {
      const int k = std::min(lo + step, hi - 1);
      if (h(k)) {
        hi = k;
        break;
      }
      lo = k;
    }
  }
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (h(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

// The upper bound's steps 1 - 1e-6, then u/2 + 1/2 each, as rounded, up to
// the first that is 1 (every later step is 1 too).
const std::vector<Real>& UpperBoundSteps() {
  static const std::vector<Real> steps = [] {
    std::vector<Real> u{1 - 1e-6L};
    while (u.back() < 1) u.push_back(u.back() / 2 + 0.5L);
    return u;
  }();
  return steps;
}
}  // namespace

BetaRV::BetaRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&BetaRV::A>(0), LowerBounded<&BetaRV::B>(0)};
  static constexpr ParmTable Table{"Beta", "RR", Rows, ReinitWith<&BetaRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::RawMoment,
                                          Fn::Skewness, Fn::Kurtosis, Fn::Random, Fn::InverseCDF, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void BetaRV::Init(Real a, Real b) {
  BeginInit();
  if (a <= 0 || b <= 0) {
    Warning(4, "Tried to initialize Beta distrib. with A or B <= 0");
    Con().WriteLn("Requested values were " + RealToStr(a) + " and " + RealToStr(b));
    return;
  }
  A = a;
  B = b;
  LnBetaAB = LnBetaFn(a, b);
  SumAB = a + b;
  scores_.Set(a - 1, a / SumAB);
  complements_.Set(b - 1, b / SumAB);
  const Real m = std::min(a, b);
  RandScale = m <= 1 ? m : std::sqrt((2 * a * b - SumAB) / (SumAB - 2));
  RandShift = RandScale + a;
  SetBounds();
  AcceptParms({a, b});
}

// Bounds where the tails fall below 1e-6: the lower bound 1e-6 halved while
// the distribution function there exceeds 1e-6, the upper bound 1 - 1e-6
// moved halfway to 1 while it is below 1 - 1e-6, at most 10001 steps each.
// The number of steps is found from a guess by the tails' leading terms,
// x^A / (A B(A, B)) and (1 - x)^B / (B B(A, B)), with the distribution
// function evaluated at a few steps only; the bounds are the steps' own.
void BetaRV::SetBounds() {
  const Real lowerGuess = std::ceil((A * LnTail - LnTail - FastLog(A) - LnBetaAB) / (A * Ln2));
  const int lowerSteps = FirstHolding([this](int k) { return !(CDF(std::ldexp(1e-6L, -k)) > 1e-6L); },
                                      lowerGuess, MaxBoundSteps);
  LowerBound = std::ldexp(1e-6L, -lowerSteps);
  const std::vector<Real>& steps = UpperBoundSteps();
  const auto step = [&steps](int k) { return steps[std::min(static_cast<std::size_t>(k), steps.size() - 1)]; };
  const Real upperGuess = std::ceil((B * LnTail - LnTail - FastLog(B) - LnBetaAB) / (B * Ln2));
  const int upperSteps = FirstHolding([&](int k) { return !(CDF(step(k)) < NearlyOne); }, upperGuess, MaxBoundSteps);
  UpperBound = step(upperSteps);
}

Real BetaRV::PDF(Real x) {
  if (x <= 0 || x >= 1) {
    Warning(10, "Beta distribution goes from 0 to 1.");
    return 0;
  }
  return FastExp((A - 1) * FastLog(x) + (B - 1) * std::log1p(-x) - LnBetaAB);
}

// The log-likelihood as (A - 1) ln of the product of the scores plus (B - 1)
// ln of the product of their complements, less n ln B(A, B): two logarithms
// for all the scores. Scores outside (0, 1) get the density's own warning and
// rule.
Real BetaRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real k = -LnBetaAB + scores_.LnShift(A - 1) + complements_.LnShift(B - 1);
  if (!LnPartInRange(k)) return LnLikelihoodByPDF(*this, n, x);
  return ClosedLnLikelihood<2>(*this, n, x, k, {A - 1, B - 1}, [this](Real xi, Real& v, std::array<Real, 2>& g) {
    v = 0;
    g[0] = xi * scores_.Scale;
    g[1] = (1 - xi) * complements_.Scale;
    return xi > 0 && xi < 1 && scores_.Covers(g[0]) && complements_.Covers(g[1]);
  });
}

Real BetaRV::CDF(Real x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return BetaI(A, B, x);
}

Real BetaRV::RawMoment(int16_t k) {
  // Gamma(A + k) Gamma(A + B) / (Gamma(A) Gamma(A + B + k)) as the product of
  // (A + i) / (A + B + i), i = 0..k-1: no large logarithms to subtract, and
  // no factor beyond 1.
  Real m = 1;
  for (int i = 0; i < k; ++i) m *= (A + i) / (SumAB + i);
  return m;
}

Real BetaRV::InverseCDF(Real p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  // Safeguarded Newton steps on u = ln(x / (1 - x)), where both tails are
  // resolved to the last digits; the lower tail is matched for p <= 1/2 and
  // the upper tail for larger p, each computed directly.
  const bool upperTail = p > 0.5L;
  const Real target = upperTail ? 1 - p : p;
  Real lo = -11000, hi = 11000;  // e^-11000 is still an extended real
  Real u = std::clamp(std::log(A / B), lo / 2, hi / 2);
  for (int step = 0; step < 400; ++step) {
    // x and 1 - x from u, each with its own relative accuracy.
    const Real e = std::exp(-std::fabs(u));
    const Real lnShort = -std::log1p(e);  // ln of the one nearer 1
    const Real lnX = u < 0 ? u + lnShort : lnShort;
    const Real lnY = u < 0 ? lnShort : -u + lnShort;
    const Real x = std::exp(lnX);
    const Real y = std::exp(lnY);
    Real lower, upper;
    BetaIPair(A, B, x, y, lower, upper);
    // Increasing in u; zero at the quantile.
    const Real r = upperTail ? target - upper : lower - target;
    if (r == 0) return x;
    if (r < 0) lo = u; else hi = u;
    // dF/du = f(x) x (1 - x).
    const Real slope = std::exp(A * lnX + B * lnY - LnBetaAB);
    Real next = slope > 0 ? u - r / slope : (lo + hi) / 2;
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    if (std::fabs(next - u) <= 1e-16L * std::max(Real(1), std::fabs(u)) || hi - lo <= 1e-16L * std::max(Real(1), std::fabs(u))) {
      u = next;
      break;
    }
    u = next;
  }
  return u < 0 ? std::exp(u) / (1 + std::exp(u)) : 1 / (1 + std::exp(-u));
}

Real BetaRV::Random() {
  const Real ln4 = LnTable()[4];
  for (;;) {
    const Real u1 = CurrentRNG->RealRNG();
    const Real u2 = CurrentRNG->RealRNG();
    // The logit of u1 and the logarithm of u2 need both strictly inside (0, 1).
    if (u1 <= 0 || u1 >= 1 || u2 <= 0) continue;
    const Real v = std::log(u1 / (1 - u1)) / RandScale;
    const Real w = A * std::exp(v);
    if (std::log(u1 * u1 * u2) <= SumAB * std::log(SumAB / (w + B)) + RandShift * v - ln4) return w / (w + B);
  }
}

Real BetaRV::Mean() { return A / SumAB; }
Real BetaRV::Variance() { return A * B / (SumAB * SumAB * (SumAB + 1)); }
Real BetaRV::Skewness() { return 2 * (B - A) * std::sqrt(SumAB + 1) / (std::sqrt(A * B) * (SumAB + 2)); }
Real BetaRV::Kurtosis() {
  return 3 * (SumAB + 1) * (A * B * (SumAB - 6) + 2 * SumAB * SumAB) / (A * B * (SumAB + 2) * (SumAB + 3));
}

// With both shapes free the vector holds A + B and the proportion A / (A + B),
// which the search can move independently; a single free shape is held alone.
void BetaRV::ParmsToVector(ParmVector& v) {
  const bool freeA = v.NextIsFree();
  const bool freeB = v.NextIsFree();
  if (freeA && freeB) {
    v.PutLowerBounded(SumAB, 0);
    v.PutBounded(A / SumAB, 0, 1);
  } else if (freeA) {
    v.PutLowerBounded(A, 0);
  } else if (freeB) {
    v.PutLowerBounded(B, 0);
  }
}

void BetaRV::ParmsFromVector(ParmVector& v) {
  LastWarningCode = 0;
  const bool freeA = v.NextIsFree();
  const bool freeB = v.NextIsFree();
  Real a = A;
  Real b = B;
  if (freeA && freeB) {
    const Real sum = v.GetLowerBounded(0);
    const Real proportion = v.GetBounded(0, 1);
    a = sum * proportion;
    b = sum - a;
  } else if (freeA) {
    a = v.GetLowerBounded(0);
  } else if (freeB) {
    b = v.GetLowerBounded(0);
  }
  Init(a, b);
}

void BetaUnitStart() {
  RegisterFamilyRow<BetaRV>({"Beta", 2, "A,B", "RRUUU", "Beta distribution requires 2 parameters."},
                            InitWithArgs<&BetaRV::Init>);
  (void)LnTable();
}

}  // namespace kestrum
