#include "distributions/families/StudRng.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr int GaussNodes = 10;  // Gauss-Legendre nodes per panel
constexpr int ChebTerms = 16;   // Chebyshev coefficients per unit interval of w
// Tail cut of the integrals in natural logarithms: what lies below
// exp(-TailCut) of the peak is left out (about 1e-21).
constexpr double TailCut = 48;
// The range table ends where 1 - W is below this.
constexpr long double RangeTailCut = 1e-30L;

struct GaussRule {
  std::array<double, GaussNodes> x{}, w{};  // on [-1, 1]
};

// Gauss-Legendre nodes by Newton's method on the Legendre polynomial.
const GaussRule& Gauss() {
  static const GaussRule rule = [] {
    GaussRule g;
    const int n = GaussNodes;
    for (int i = 0; i < n; ++i) {
      long double x = std::cos(3.14159265358979323846L * (i + 0.75L) / (n + 0.5L));
      long double dp = 1;
      for (int it = 0; it < 100; ++it) {
        long double p0 = 1, p1 = x;
        for (int k = 2; k <= n; ++k) {
          const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        dp = n * (x * p1 - p0) / (x * x - 1);
        const long double dx = p1 / dp;
        x -= dx;
        if (std::fabs(dx) < 1e-19L) break;
      }
      g.x[i] = static_cast<double>(x);
      g.w[i] = static_cast<double>(2 / ((1 - x * x) * dp * dp));
    }
    return g;
  }();
  return rule;
}

inline double Phi(double x) { return 0.5 * std::erfc(-x * 0.70710678118654752440); }
inline double LnPhi(double x) { return x < -5 ? std::log(0.5 * std::erfc(-x * 0.70710678118654752440)) : std::log1p(-Phi(-x)); }
constexpr double LnRootTwoPi = 0.91893853320467274178;

// Chebyshev coefficients of f at the ChebTerms nodes of [-1, 1].
void ChebFit(const std::array<long double, ChebTerms>& f, double* c) {
  for (int j = 0; j < ChebTerms; ++j) {
    long double s = 0;
    for (int i = 0; i < ChebTerms; ++i)
      s += f[i] * std::cos(3.14159265358979323846L * j * (i + 0.5L) / ChebTerms);
    c[j] = static_cast<double>(2 * s / ChebTerms);
  }
}

// Clenshaw's sum c0/2 + sum c_k T_k(x).
inline double ChebSum(const double* c, double x) {
  double b1 = 0, b2 = 0;
  const double x2 = 2 * x;
  for (int k = ChebTerms - 1; k >= 1; --k) {
    const double b0 = x2 * b1 - b2 + c[k];
    b2 = b1;
    b1 = b0;
  }
  return x * b1 - b2 + c[0] / 2;
}

// The range of r standard normal values: W(w) = r * int phi(z) D^(r-1) dz
// with D = Phi(z) - Phi(z - w); 1 - W(w) = r * int phi(z) (Phi(z)^(r-1) -
// D^(r-1)) dz, the difference formed without cancellation; the density
// W'(w) = r (r - 1) int phi(z) phi(z - w) D^(r-2) dz.
StudRngRangeTable BuildRangeTable(int16_t samples) {
  StudRngRangeTable t;
  const double r = samples;
  const double r1 = r - 1;
  const double lnR = std::log(r);

  // Where the density of the largest value, r phi(z) Phi(z)^(r-1), which
  // bounds every integrand, is above exp(-TailCut) of its peak.
  auto lnMax = [&](double z) { return lnR - z * z / 2 - LnRootTwoPi + r1 * LnPhi(z); };
  double peak = -1e300;
  for (double z = -10; z <= 12; z += 0.05) peak = std::max(peak, lnMax(z));
  double zLo = -10;
  while (zLo < 12 && lnMax(zLo) < peak - TailCut) zLo += 0.05;
  double zHi = 12;
  while (zHi > zLo && lnMax(zHi) < peak - TailCut) zHi -= 0.05;
  zLo -= 0.05;
  zHi += 0.05;

  const GaussRule& g = Gauss();
  // D^(r-1) peaks with a spread of about 1/sqrt(r): panels of a unit at
  // most, and three per spread for many samples.
  const double zPanel = std::min(1.0, 3 / std::sqrt(r));
  const int panels = static_cast<int>(std::ceil((zHi - zLo) / zPanel));
  const double h = (zHi - zLo) / panels;
  std::vector<double> z, weight, a, aPow;
  z.reserve(panels * GaussNodes);
  for (int p = 0; p < panels; ++p) {
    for (int i = 0; i < GaussNodes; ++i) {
      const double zi = zLo + h * (p + 0.5 * (g.x[i] + 1));
      z.push_back(zi);
      weight.push_back(0.5 * h * g.w[i] * r * std::exp(-zi * zi / 2 - LnRootTwoPi));
      a.push_back(Phi(zi));
      aPow.push_back(std::exp(r1 * LnPhi(zi)));
    }
  }

  // 1 - W(w) <= r (r - 1)/2 * P(X1 - X2 > w): the table ends where that is
  // below RangeTailCut.
  int intervals = 1;
  const long double lnPairs = std::log(0.5L * r * r1);
  while (intervals < 60 &&
         lnPairs + std::log(0.5L * std::erfc(intervals / 2.0L)) > std::log(RangeTailCut))
    ++intervals;

  t.samples = samples;
  // D < w phi(0), so W(w) < r (w / sqrt(2 pi))^(r - 1): below this w it is under 1e-20.
  t.negligible = 2.50662827463100050242 * std::pow(1e-20 / r, 1 / r1);
  t.intervals = intervals;
  t.w.assign(static_cast<std::size_t>(intervals) * ChebTerms, 0);
  t.wc.assign(t.w.size(), 0);
  t.dw.assign(t.w.size(), 0);
  std::array<long double, ChebTerms> fw{}, fwc{}, fdw{};
  for (int k = 0; k < intervals; ++k) {
    for (int i = 0; i < ChebTerms; ++i) {
      const double x = std::cos(3.14159265358979323846 * (i + 0.5) / ChebTerms);
      const double w = k + 0.5 * (x + 1);
      long double sw = 0, sdw = 0;
      for (std::size_t n = 0; n < z.size(); ++n) {
        const double d = a[n] - Phi(z[n] - w);
        if (d > 0) {
          const double dPow = std::exp(r1 * std::log(d));
          sw += weight[n] * dPow;
          const double u = z[n] - w;
          sdw += weight[n] * r1 * dPow / d * std::exp(-u * u / 2 - LnRootTwoPi);
        }
      }
      // Below one half the complement loses nothing by subtraction.
      long double swc = 1 - sw;
      if (sw > 0.5L) {
        swc = 0;
        for (std::size_t n = 0; n < z.size(); ++n)
          swc += weight[n] * aPow[n] * -std::expm1(r1 * std::log1p(-Phi(z[n] - w) / a[n]));
      }
      fw[i] = sw;
      fwc[i] = swc;
      fdw[i] = sdw;
    }
    ChebFit(fw, &t.w[static_cast<std::size_t>(k) * ChebTerms]);
    ChebFit(fwc, &t.wc[static_cast<std::size_t>(k) * ChebTerms]);
    ChebFit(fdw, &t.dw[static_cast<std::size_t>(k) * ChebTerms]);
  }
  // E[R] = int (1 - W) dw and E[R^2] = int 2 w (1 - W) dw, term by term: on
  // an interval w = k + (x + 1)/2, and int T_m over [-1, 1] is 2/(1 - m^2)
  // for even m, 0 for odd m; x T_m = (T_(m+1) + T_|m-1|)/2.
  auto integralT = [](int m) { return m % 2 ? 0.0L : 2.0L / (1.0L - static_cast<long double>(m) * m); };
  long double first = 0, second = 0;
  for (int k = 0; k < intervals; ++k) {
    const double* c = &t.wc[static_cast<std::size_t>(k) * ChebTerms];
    long double f = c[0] * integralT(0) / 2, xf = 0;
    for (int m = 1; m < ChebTerms; ++m) {
      f += c[m] * integralT(m);
      xf += c[m] * (integralT(m + 1) + integralT(m - 1)) / 2;
    }
    first += f / 2;
    second += 2 * ((k + 0.5L) * f + xf / 2) / 2;
  }
  t.rangeMean = first;
  t.rangeSquare = second;
  return t;
}

// Tables depend on NSamples only: they are kept for the whole process (a
// few kilobytes each), so objects and fits that share NSamples build one.
std::shared_ptr<const StudRngRangeTable> RangeTableFor(int16_t samples) {
  constexpr std::size_t MaxKept = 64;
  static std::mutex guard;
  static std::map<int16_t, std::shared_ptr<const StudRngRangeTable>> kept;
  {
    const std::lock_guard<std::mutex> lock(guard);
    if (auto it = kept.find(samples); it != kept.end()) return it->second;
  }
  auto table = std::make_shared<const StudRngRangeTable>(BuildRangeTable(samples));
  const std::lock_guard<std::mutex> lock(guard);
  if (kept.size() >= MaxKept) kept.clear();  // objects keep their own reference
  return kept.emplace(samples, table).first->second;
}
}  // namespace

StudRngRV::StudRngRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&StudRngRV::Df>(1), LowerBounded<&StudRngRV::NSamples>(2)};
  static constexpr ParmTable Table{"StudRng", "II", Rows, ReinitWith<&StudRngRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance});
  SetSearch(1, 1);
}

// The scale s = sqrt(chi-square(v)/v) in t = ln s has the log-density
// ln 2 + (v/2) ln(v/2) - lnGamma(v/2) + v t - (v/2) e^(2t), peaked at 0 with
// spread 1/sqrt(2v). Its Gauss-Legendre nodes span the range within
// TailCut of the peak; the weights are normalised to sum to 1.
void StudRngRV::BuildScaleNodes(int16_t df) {
  if (nodesDf_ == df) return;
  const double v = df;
  auto drop = [&](double t) { return v * (t - std::expm1(2 * t) / 2); };  // log-density minus the peak's
  double lo = -1;
  while (drop(lo) > -TailCut) lo *= 2;
  double hi = 0.5;
  while (drop(hi) > -TailCut) hi *= 2;
  double a = lo, b = 0;  // bisect each end to the cut
  for (int it = 0; it < 60; ++it) {
    const double m = (a + b) / 2;
    (drop(m) > -TailCut ? b : a) = m;
  }
  lo = a;
  a = 0;
  b = hi;
  for (int it = 0; it < 60; ++it) {
    const double m = (a + b) / 2;
    (drop(m) > -TailCut ? a : b) = m;
  }
  hi = b;

  const GaussRule& g = Gauss();
  // The density of ln s has the spread 1/sqrt(2v); W(q s) turns from 0 to 1
  // over about a unit of ln s, which caps the width.
  const double width = std::min(0.5, 1.5 / std::sqrt(2 * v));
  const int panels = static_cast<int>(std::ceil((hi - lo) / width));
  const double h = (hi - lo) / panels;
  nodeS_.clear();
  nodeWeight_.clear();
  nodeS_.reserve(static_cast<std::size_t>(panels) * GaussNodes);
  nodeWeight_.reserve(nodeS_.capacity());
  long double total = 0;
  for (int p = 0; p < panels; ++p) {
    for (int i = 0; i < GaussNodes; ++i) {
      const long double t = lo + h * (p + 0.5L * (g.x[i] + 1));
      const long double wt = 0.5L * h * g.w[i] * std::exp(v * (t - std::expm1(2 * t) / 2));
      nodeS_.push_back(std::exp(t));
      nodeWeight_.push_back(wt);
      total += wt;
    }
  }
  for (Real& wt : nodeWeight_) wt /= total;
  weightFrom_.assign(nodeWeight_.size() + 1, 0);
  for (std::size_t j = nodeWeight_.size(); j-- > 0;) weightFrom_[j] = weightFrom_[j + 1] + nodeWeight_[j];
  nodesDf_ = df;
}

Real StudRngRV::SumOverScale(Real q, int which) const {
  const std::vector<double>& coef = which == 0 ? table_->w : which == 1 ? table_->wc : table_->dw;
  // Nodes before `first` put w where W < 1e-20 (W, W' taken as 0, 1 - W as
  // 1); nodes from `last` on put w beyond the table (W = 1, 1 - W = W' = 0).
  const double end = table_->intervals;
  const std::size_t first = static_cast<std::size_t>(
      std::lower_bound(nodeS_.begin(), nodeS_.end(), table_->negligible / q) - nodeS_.begin());
  const std::size_t last = static_cast<std::size_t>(
      std::lower_bound(nodeS_.begin() + first, nodeS_.end(), end / q) - nodeS_.begin());
  Real sum = which == 0 ? weightFrom_[last] : which == 1 ? weightFrom_[0] - weightFrom_[first] : 0;
  for (std::size_t j = first; j < last; ++j) {
    const double w = static_cast<double>(q * nodeS_[j]);
    const int k = std::min(static_cast<int>(w), table_->intervals - 1);
    double f = ChebSum(&coef[static_cast<std::size_t>(k) * ChebTerms], 2 * (w - k) - 1);
    if (f < 0) f = 0;
    if (which == 2) f *= nodeS_[j];
    sum += nodeWeight_[j] * f;
  }
  return sum;
}

void StudRngRV::Init(int16_t df, int16_t nSamples) {
  BeginInit();
  if (df < 1 || nSamples < 2) {
    Warning(4, "Cannot initialize studentized range with df, nsamples = " + IntToStr(df) + ", " + IntToStr(nSamples));
    return;
  }
  Df = df;
  NSamples = nSamples;
  if (!table_ || table_->samples != nSamples) table_ = RangeTableFor(nSamples);
  BuildScaleNodes(df);
  if (BuildDescriptions) DescribeFamily(Description, "StudRng", {IntToStr(df), IntToStr(nSamples)});
  LowerBound = 0;
  // The upper bound is the point 1e-10 below the top: the moments and the
  // random values, which the generic routes take over [0, UpperBound], then
  // lose next to nothing (a cut at the 0.999 point made every random value
  // fall short of it and took 4% off the variance of StudRng(10,3)). With
  // one degree of freedom the point lies near 1.35e10.
  constexpr Real Top = 1 - 1e-10L;
  Real above = 1000;
  while (above < 1e30L && CDF(above) < Top) above *= 10;
  UpperBound = Quantile(Top, above);
  Initialized = true;
}

Real StudRngRV::CDF(Real q) {
  if (q <= 0) return 0;
  const Real below = SumOverScale(q, 0);
  if (below <= 0.5L) return below;
  const Real above = SumOverScale(q, 1);
  return above >= 1 ? 0 : 1 - above;
}

// Q = R / s with R and s independent: E[Q] = E[R] E[1/s] and E[Q^2] =
// E[R^2] E[1/s^2], with E[1/s] = sqrt(v/2) Gamma((v-1)/2) / Gamma(v/2) for
// v > 1 and E[1/s^2] = v/(v - 2) for v > 2.
Real StudRngRV::Mean() {
  if (Df <= 1) {
    Warning(7, "Requested infinite mean of StudRng distribution.");
    return 0;
  }
  const Real v = Df;
  return table_->rangeMean * std::sqrt(v / 2) * std::exp(LnGamma((v - 1) / 2) - LnGamma(v / 2));
}

Real StudRngRV::Variance() {
  if (Df <= 2) {
    Warning(7, "Requested infinite variance of StudRng distribution.");
    return 0;
  }
  const Real v = Df;
  const Real mean = Mean();
  return table_->rangeSquare * v / (v - 2) - mean * mean;
}

Real StudRngRV::InverseCDF(Real p) {
  if (!(p > 0 && p < 1)) return InverseCDFBySearch(p);
  return Quantile(p, UpperBound);
}

// Newton's method on CDF(x) = p with the density, kept inside a bracket
// [lo, hi] that every step narrows; a step that leaves the bracket is
// replaced by its midpoint (geometric while the bracket spans decades).
Real StudRngRV::Quantile(Real p, Real hi) {
  Real lo = 0;
  while (CDF(hi) < p && hi < 1e30L) {
    lo = hi;
    hi *= 10;
  }
  Real x = std::min<Real>(3, hi / 2);
  for (int it = 0; it < 200; ++it) {
    const Real f = CDF(x) - p;
    if (f == 0) return x;
    (f < 0 ? lo : hi) = x;
    const Real d = PDF(x);
    Real next = d > 0 ? x - f / d : -1;
    if (!(next > lo && next < hi)) next = (lo > 0 && hi > 4 * lo) ? std::sqrt(lo * hi) : (lo + hi) / 2;
    if (std::fabs(next - x) <= 1e-15L * x || hi - lo <= 1e-16L * hi) return next;
    x = next;
  }
  return x;
}

Real StudRngRV::PDF(Real q) {
  if (q <= 0) return 0;
  return SumOverScale(q, 2);
}

void StudRngUnitStart() {
  RegisterFamilyRow<StudRngRV>(
      {"StudRng", 2, "df,NSamples", "IIUUU", "StudRng distribution requires 2 parameters."},
      InitWithArgs<&StudRngRV::Init>);
}

}  // namespace kestrum
