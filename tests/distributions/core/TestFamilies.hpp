// Small families written for the tests of the base object: each supplies only
// some functions, so that the generic routes must supply the rest. Every
// family counts the calls of the functions it supplies.
#pragma once
#include <cmath>
#include <string>

#include "distributions/core/GenericRV.hpp"

namespace kestrum::test {

// Uniform density on [Lo, Hi]; supplies PDF only.
class PDFOnlyUniform : public GenericRV {
 public:
  Real Lo, Hi;
  int pdfCalls = 0;
  explicit PDFOnlyUniform(Real lo = 0, Real hi = 1) : Lo(lo), Hi(hi) {
    Kind = RVKind::Continuous;
    MarkClosedForm({Fn::PDF});
    Description = "PDFOnlyUniform";
    LowerBound = lo;
    UpperBound = hi;
    Initialized = true;
  }
  Real PDF(Real x) override {
    ++pdfCalls;
    return (x < Lo || x > Hi) ? 0 : 1 / (Hi - Lo);
  }
};

// Uniform distribution function on [Lo, Hi]; supplies CDF only.
class CDFOnlyUniform : public GenericRV {
 public:
  Real Lo, Hi;
  int cdfCalls = 0;
  CDFOnlyUniform(Real lo, Real hi) : Lo(lo), Hi(hi) {
    Kind = RVKind::Continuous;
    MarkClosedForm({Fn::CDF});
    Description = "CDFOnlyUniform";
    LowerBound = lo;
    UpperBound = hi;
    Initialized = true;
  }
  Real CDF(Real x) override {
    ++cdfCalls;
    if (x <= Lo) return 0;
    if (x >= Hi) return 1;
    return (x - Lo) / (Hi - Lo);
  }
};

// Erlang distribution function of Stages unit-rate stages, computed as one
// minus the survival sum; supplies CDF only. Near 0, where the sum is nearly
// 1, its rounding makes the function dip here and there.
class ComplementErlangCDF : public GenericRV {
 public:
  int Stages;
  explicit ComplementErlangCDF(int stages) : Stages(stages) {
    Kind = RVKind::Continuous;
    MarkClosedForm({Fn::CDF});
    Description = "ComplementErlangCDF";
    LowerBound = 0;
    UpperBound = 100;
    Initialized = true;
  }
  Real CDF(Real x) override {
    if (x <= 0) return 0;
    Real term = std::exp(-x), sum = 0;
    for (int i = 0; i < Stages; ++i) {
      sum += term;
      term *= x / (i + 1);
    }
    return 1 - sum;
  }
};

// Uniform quantile function on [0, 1]; supplies InverseCDF only.
class InverseOnlyUniform : public GenericRV {
 public:
  int inverseCalls = 0;
  InverseOnlyUniform() {
    Kind = RVKind::Continuous;
    MarkClosedForm({Fn::InverseCDF});
    Description = "InverseOnlyUniform";
    LowerBound = 0;
    UpperBound = 1;
    Initialized = true;
  }
  Real InverseCDF(Real p) override {
    ++inverseCalls;
    return p;
  }
};

// Values 0, 1, 2 with probabilities P0, P1, P2 (0.25, 0.5, 0.25 by default);
// supplies PDF, IthValue, LegalValue and NearestLegal.
class ThreePoint : public GenericRV {
 public:
  Real P[3];
  int pdfCalls = 0;
  explicit ThreePoint(Real p0 = 0.25L, Real p1 = 0.5L, Real p2 = 0.25L) : P{p0, p1, p2} {
    Kind = RVKind::Discrete;
    NValues = 3;
    MarkClosedForm({Fn::PDF});
    Description = "ThreePoint";
    LowerBound = 0;
    UpperBound = 2;
    Initialized = true;
  }
  Real IthValue(int32_t i) override { return static_cast<Real>(i - 1); }
  bool LegalValue(Real x) override { return x == 0 || x == 1 || x == 2; }
  Real NearestLegal(Real x) override {
    if (x <= 0) return 0;
    if (x >= 2) return 2;
    return std::nearbyint(x);
  }
  Real PDF(Real x) override {
    ++pdfCalls;
    return LegalValue(x) ? P[static_cast<int>(x)] : 0;
  }
};

// The same values and probabilities through a CDF only.
class ThreePointCDF : public GenericRV {
 public:
  ThreePointCDF() {
    Kind = RVKind::Discrete;
    NValues = 3;
    MarkClosedForm({Fn::CDF});
    Description = "ThreePointCDF";
    LowerBound = 0;
    UpperBound = 2;
    Initialized = true;
  }
  Real IthValue(int32_t i) override { return static_cast<Real>(i - 1); }
  bool LegalValue(Real x) override { return x == 0 || x == 1 || x == 2; }
  Real NearestLegal(Real x) override { return std::nearbyint(std::fmin(2, std::fmax(0, x))); }
  Real CDF(Real x) override {
    if (x < 0) return 0;
    if (x < 1) return 0.25L;
    if (x < 2) return 0.75L;
    return 1;
  }
};

// A distribution with point masses and a continuous part, supplying nothing.
class MixedNothing : public GenericRV {
 public:
  MixedNothing() {
    Kind = RVKind::Mixed;
    Description = "MixedNothing";
    LowerBound = 0;
    UpperBound = 1;
    Initialized = true;
  }
};

}  // namespace kestrum::test
