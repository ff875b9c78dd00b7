// The sum X1 + X2 of two independent distributions, written
// Convolution(X1,X2); more summands nest, Convolution(A,B,C) being A plus
// Convolution(B,C). ConvolutionIID(N,D) is the sum of N independent copies
// of D, made as Convolution(D,...,D). The density is one integral (or sum)
// over X1's value; the mean, variance, third central moment and moment
// generating function add or multiply; the distribution function and
// quantiles come from the generic routes.
#pragma once
#include "distributions/derived/PairSum.hpp"

namespace kestrum {

class ConvolutionRV : public PairSumRV {
 public:
  ConvolutionRV();

  Real Random() override;
  Real MGF(Real t) override;
  Real Mean() override;
  Real Variance() override;
  Real SkewCubeRoot() override;

 protected:
  void DescribeSum() override;
};

// What the ConvolutionIID factory makes: a Convolution of the copies, named
// ConvolutionIID until its Init describes the sum.
class ConvolutionIIDRV : public ConvolutionRV {
 public:
  ConvolutionIIDRV() { Description = "ConvolutionIID"; }
};

}  // namespace kestrum
