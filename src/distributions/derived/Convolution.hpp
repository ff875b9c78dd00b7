// The sum X1 + X2 of two independent distributions, written
// Convolution(X1,X2); more summands nest, Convolution(A,B,C) being A plus
// Convolution(B,C). ConvolutionIID(N,D) is the sum of N independent copies
// of D, made as Convolution(D,...,D). The density, f1 * f2, and the
// distribution function, f1 * F2, are each one integral (or sum) over X1's
// value; the mean, variance, third central moment and moment generating
// function add or multiply; quantiles come from the generic search. A sum of
// exponentials of one rate (ConvolutionIID(N,Exponential(r))) is the Erlang,
// whose density and distribution function are closed forms.
#pragma once
#include "distributions/derived/PairSum.hpp"

namespace kestrum {

class ConvolutionRV : public PairSumRV {
 public:
  ConvolutionRV();

  void Init();

  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real Random() override;
  Real MGF(Real t) override;
  Real Mean() override;
  Real Variance() override;
  Real SkewCubeRoot() override;

 protected:
  void DescribeSum() override;

 private:
  // A sum of exponentials of one rate is the Erlang, in closed form: the
  // number of stages (0 when the summands are not such), the rate, and
  // ln(rate^k / (k - 1)!).
  int erlangStages_ = 0;
  Real erlangRate_ = 0;
  Real erlangLnScale_ = 0;
};

// What the ConvolutionIID factory makes: a Convolution of the copies, named
// ConvolutionIID until its Init describes the sum.
class ConvolutionIIDRV : public ConvolutionRV {
 public:
  ConvolutionIIDRV() { Description = "ConvolutionIID"; }
};

}  // namespace kestrum
