// Small families used only by the tests of the fits: a normal distribution
// with closed forms for what the criteria need, and a plain two-parameter
// family whose Init rejects some parameter pairs. Both record the parameters
// every Init was given.
#pragma once
#include <cmath>
#include <utility>
#include <vector>

#include "distributions/core/GenericRV.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum::test {

// Normal(mu, sigma): mu plain, sigma lower-bounded at 0 in the vector.
class NormalTestRV final : public GenericRV {
 public:
  Real Mu = 0;
  Real Sigma = 1;
  std::vector<std::pair<Real, Real>> inits;  // every Init's arguments

  NormalTestRV(Real mu, Real sigma) {
    Kind = RVKind::Continuous;
    NParms = 2;
    FitControl = "RR";
    Parms.Init(FitControl, true);
    MarkClosedForm({Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::CenMoment});
    Description = "NormalTest";
    Init(mu, sigma);
  }

  void Init(Real mu, Real sigma) {
    inits.emplace_back(mu, sigma);
    ClearCaches();
    Initialized = false;
    if (!(sigma > 0)) {
      Warning(4, "NormalTest sigma must be positive.");
      return;
    }
    Mu = mu;
    Sigma = sigma;
    LowerBound = mu - 12 * sigma;
    UpperBound = mu + 12 * sigma;
    Initialized = true;
  }

  Real PDF(Real x) override {
    const Real z = (x - Mu) / Sigma;
    return std::exp(-0.5L * z * z) / (Sigma * SqrtTwoPi);
  }
  Real CDF(Real x) override { return 0.5L * std::erfc(-(x - Mu) / (Sigma * Sqrt2)); }
  Real Mean() override { return Mu; }
  Real Variance() override { return Sigma * Sigma; }
  // Central moments: 0 for odd n, sigma^n (n-1)!! for even n.
  Real CenMoment(int16_t n) override {
    if (n % 2 != 0) return 0;
    Real m = 1;
    for (int k = n - 1; k > 1; k -= 2) m *= k;
    return m * std::pow(Sigma, static_cast<Real>(n));
  }
  Real ithParm(int16_t i) override { return i == 1 ? Mu : Sigma; }
  void ParmsToVector(ParmVector& v) override {
    if (v.NextIsFree()) v.PutPlain(Mu);
    if (v.NextIsFree()) v.PutLowerBounded(Sigma, 0);
  }
  void ParmsFromVector(ParmVector& v) override {
    Real mu = Mu, sigma = Sigma;
    if (v.NextIsFree()) mu = v.GetPlain();
    if (v.NextIsFree()) sigma = v.GetLowerBounded(0);
    Init(mu, sigma);
  }
  void ResetParm(int16_t i, Real x) override {
    if (i == 1) Init(x, Sigma);
    else Init(Mu, x);
  }
};

// Uniform(a, b) with both parameters plain in the vector; Init rejects
// a >= b.
class RangeTestRV final : public GenericRV {
 public:
  Real A = 0;
  Real B = 1;

  RangeTestRV(Real a, Real b) {
    Kind = RVKind::Continuous;
    NParms = 2;
    FitControl = "RR";
    Parms.Init(FitControl, true);
    MarkClosedForm({Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance});
    Description = "RangeTest";
    Init(a, b);
  }

  void Init(Real a, Real b) {
    ClearCaches();
    Initialized = false;
    if (!(a < b)) {
      Warning(4, "RangeTest needs a < b.");
      return;
    }
    A = a;
    B = b;
    LowerBound = a;
    UpperBound = b;
    Initialized = true;
  }

  Real PDF(Real x) override { return x < A || x > B ? 0 : 1 / (B - A); }
  Real CDF(Real x) override { return x <= A ? 0 : x >= B ? 1 : (x - A) / (B - A); }
  Real Mean() override { return (A + B) / 2; }
  Real Variance() override { return (B - A) * (B - A) / 12; }
  Real ithParm(int16_t i) override { return i == 1 ? A : B; }
  void ParmsToVector(ParmVector& v) override {
    if (v.NextIsFree()) v.PutPlain(A);
    if (v.NextIsFree()) v.PutPlain(B);
  }
  void ParmsFromVector(ParmVector& v) override {
    Real a = A, b = B;
    if (v.NextIsFree()) a = v.GetPlain();
    if (v.NextIsFree()) b = v.GetPlain();
    Init(a, b);
  }
  void ResetParm(int16_t i, Real x) override {
    if (i == 1) Init(x, B);
    else Init(A, x);
  }
};

}  // namespace kestrum::test
