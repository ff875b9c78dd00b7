#include "distributions/families/ExWald.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/ResponseTimeSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

constexpr Real Pi = std::numbers::pi_v<Real>;
constexpr int SeriesTerms = 20;

// exp(-n^2/4) for n = 0..20, the weights of the series.
const std::array<Real, SeriesTerms + 1> QuarterSquareWeights = [] {
  std::array<Real, SeriesTerms + 1> c{};
  for (int n = 0; n <= SeriesTerms; ++n) c[static_cast<std::size_t>(n)] = std::exp(-n * n / 4.0L);
  return c;
}();

// The three (a, b) pairs of the rational approximation
// w(z) ~ i z sum a/(z^2 - b).
constexpr Real RationalA[3] = {0.4613135L, 0.09999216L, 0.002883894L};
constexpr Real RationalB[3] = {0.1901635L, 1.7844927L, 5.5253437L};

}  // namespace

ReWAngle ReWAngleOf(Real twoXY) {
  const Real half = std::sin(twoXY / 2);
  return {std::cos(twoXY), std::sin(twoXY), 2 * half * half};
}

Real ReWTimesExp(Real x, Real y, const ReWAngle& angle, Real s) {
  if (x > 3.9L || y > 3) {
    // Real part of i z sum a/(z^2 - b) at z = x + iy.
    const Real q = x * x - y * y;
    const Real fourXSqYSq = 4 * x * x * y * y;
    Real sr = 0;
    Real si = 0;
    for (int j = 0; j < 3; ++j) {
      const Real qb = q - RationalB[j];
      const Real den = qb * qb + fourXSqYSq;
      sr += RationalA[j] * qb / den;
      si -= 2 * RationalA[j] * x * y / den;
    }
    return std::exp(s) * (-x * si - y * sr);
  }
  // The series 7.1.29 gives erf(X + iY) with X = y and Y = x, and
  //   ReW = exp(X^2 - Y^2) ((1 - Re erf) cos 2XY + Im erf sin 2XY).
  // Its sine and cosine terms combine, leaving
  //   ReW = exp(-Y^2) [exp(X^2) erfc(X) cos 2XY + (1 - cos 2XY)/(2 pi X)
  //         + (2X/pi) sum_n exp(-n^2/4) (e^(nY) + e^(-nY) - 2 cos 2XY)/(4X^2 + n^2)],
  // the exponentials e^(-n^2/4 +- nY) formed as powers of e^Y.
  const Real bigX = y;
  const Real bigY = x;
  const Real eY = std::exp(bigY);
  const Real eYInverse = 1 / eY;
  const Real fourXSq = 4 * bigX * bigX;
  const Real twoCos = 2 * angle.Cos;
  Real up = 1;
  Real down = 1;
  Real sum = 0;
  for (int n = 1; n <= SeriesTerms; ++n) {
    up *= eY;
    down *= eYInverse;
    sum += QuarterSquareWeights[static_cast<std::size_t>(n)] * (up + down - twoCos) / (fourXSq + n * n);
  }
  const Real bracket = ScaledErfc(bigX) * angle.Cos + angle.OneMinusCos / (2 * Pi * bigX) + (2 * bigX / Pi) * sum;
  return std::exp(s - bigY * bigY) * bracket;
}

Real ReW(Real x, Real y) { return ReWTimesExp(x, y, ReWAngleOf(2 * x * y), 0); }

ExWaldRV::ExWaldRV() {
  static constexpr ParmRow Rows[] = {
      LowerBounded<&ExWaldRV::Mu>(0),
      LowerBounded<&ExWaldRV::Sigma>(0),
      LowerBounded<&ExWaldRV::A>(0),
      LowerBounded<&ExWaldRV::Lambda>(0)
  };
  static constexpr ParmTable Table{"ExWald", "RFRR", Rows, ReinitWith<&ExWaldRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance});
  SetPrecisions(1e-8L, 1e-8L, 20 * 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
  IntegralLevel = 4;
}

void ExWaldRV::Init(Real mu, Real sigma, Real a, Real lambda) {
  Initialized = false;
  ClearCaches();
  if (mu <= 0 || sigma <= 0 || a <= 0 || lambda <= 0)
    return RefuseParms("Trying to initialize ExWald distrib. with parameter <= 0.");
  Mu = mu;
  Sigma = sigma;
  A = a;
  Lambda = lambda;
  SigmaSq = sigma * sigma;
  WaldPart.Init(mu, sigma, a);
  if (!WaldPart.Initialized) return;
  Disc = mu * mu - 2 * lambda * SigmaSq;
  KDrift = std::sqrt(std::fabs(Disc));
  // Disc = 0 gives a drift of 0, which the Wald stage refuses with its own
  // message.
  WaldK.Init(KDrift, sigma, a);
  if (!WaldK.Initialized) return;
  if (Disc >= 0) {
    driftExponent_ = (mu - KDrift) * a / SigmaSq;
  } else {
    xScale_ = KDrift / (std::numbers::sqrt2_v<Real> * sigma);
    yScale_ = a / (std::numbers::sqrt2_v<Real> * sigma);
    angle_ = ReWAngleOf(KDrift * a / SigmaSq);
  }
  // 1e-35 and 14 are the standard exponential's bounds for rate 1.
  LowerBound = (1 + 1e-6L) * (StandardExponential->LowerBound / lambda + WaldPart.LowerBound);
  UpperBound = NearlyOne * (StandardExponential->UpperBound / lambda + WaldPart.UpperBound);
  AcceptParms({mu, sigma, a, lambda});
}

// The density and distribution function follow the formula over the whole
// support x > 0; the practical bounds serve the numerical routes only.
Real ExWaldRV::PDF(Real x) {
  if (x <= 0) return 0;
  if (Disc >= 0) {
    // Lambda exp(e) times WaldK's distribution function, the exponential
    // folded into the Wald terms' own: exp(e) can be far beyond the range of
    // reals exactly where that distribution function is far below it (and
    // below WaldK's own lower bound), while their product is an ordinary
    // density.
    return Lambda * WaldK.CDFTimesExp(x, -Lambda * x + driftExponent_);
  }
  const Real root = std::sqrt(x);
  const Real d = A - x * Mu;
  return Lambda * ReWTimesExp(root * xScale_, yScale_ / root, angle_, -d * d / (2 * SigmaSq * x));
}

Real ExWaldRV::CDF(Real x) {
  if (x <= 0) return 0;
  const Real f = WaldPart.CDF(x) - PDF(x) / Lambda;
  // The two terms nearly cancel far left, where their approximations can
  // leave the difference a hair below 0.
  if (f < 0) return 0;
  return f > 1 ? 1 : f;
}

Real ExWaldRV::Random() {
  const Real exponential = StandardExponential->Random() / Lambda;
  return exponential + WaldPart.Random();
}

Real ExWaldRV::Mean() { return WaldPart.Mean() + 1 / Lambda; }
Real ExWaldRV::Variance() { return WaldPart.Variance() + StandardExponential->Variance() / (Lambda * Lambda); }

void ExWaldUnitStart() {
  RegisterFamilyRow<ExWaldRV>({.Name = "ExWald",
                               .NParms = 4,
                               .ParmNames = "Mu,Sigma,A,Lambda",
                               .TypeCodes = "RRRRU",
                               .CountMessage = "ExWald distribution requires 4 parameters."},
                              [](ExWaldRV& rv, const ParsedCommand& p) {
                                rv.Init(ArgReal(p, 1), ArgReal(p, 2), ArgReal(p, 3), ArgReal(p, 4));
                              });
}

}  // namespace kestrum
