// The ex-Wald distribution: a Wald stage (drift Mu, diffusion Sigma,
// boundary A; see Wald3) plus an independent exponential stage with rate
// Lambda, a model of reaction times with a decision stage and a residual
// stage. Sigma is fixed in a fit.
//
// The density has two closed forms (Schwarz's), chosen by Disc = Mu^2 -
// 2 Lambda Sigma^2 and KDrift = sqrt|Disc|:
//   Disc >= 0: Lambda exp(-Lambda x + (Mu - KDrift) A/Sigma^2) times the
//              distribution function of a Wald stage with drift KDrift;
//   Disc <  0: Lambda exp(-(A - x Mu)^2/(2 Sigma^2 x)) times the real part of
//              the Faddeeva function w(z) = exp(-z^2) erfc(-iz) at
//              z = sqrt x KDrift/(sqrt 2 Sigma) + i A/(sqrt(2x) Sigma).
// Disc = 0 is refused (the drift-KDrift Wald stage needs a positive drift).
// In both forms the exponential factor is folded into the exponentials of the
// second factor, so the density is formed without overflow or underflow
// on the way, also where the first factor alone would exceed the range of
// reals (a narrow Wald stage with Disc just above 0).
// The distribution function is the Wald stage's minus the density / Lambda.
//
// The real part of w comes from a three-term rational approximation far from
// the origin (real part beyond 3.9 or imaginary part beyond 3) and otherwise
// from the 20-term series of Abramowitz and Stegun 7.1.29.
//
// The object holds its two Wald stages, WaldPart (Mu, Sigma, A) and WaldK
// (KDrift, Sigma, A), built with it and re-initialised by every Init. Init is
// a new virtual operation (after the base table) so that ExWaldMn can replace
// it.
#pragma once
#include "distributions/core/GenericRV.hpp"
#include "distributions/families/Wald3.hpp"

namespace kestrum {

// Real part of the Faddeeva function w(x + iy), for y > 0.
Real ReW(Real x, Real y);

// e^s ReW(x, y), with the angle terms of 2xy given: cos 2xy, sin 2xy and
// 1 - cos 2xy (formed without cancellation by the caller). The exponential
// is folded into the series' own, so nothing overflows on the way.
struct ReWAngle {
  Real Cos;
  Real Sin;
  Real OneMinusCos;
};
ReWAngle ReWAngleOf(Real twoXY);
Real ReWTimesExp(Real x, Real y, const ReWAngle& angle, Real s);

class ExWaldRV : public GenericRV {
 public:
  Real Mu = 1;
  Real Sigma = 1;
  Real Lambda = 1;
  Real A = 1;
  Real Disc = 0;     // Mu^2 - 2 Lambda Sigma^2
  Real KDrift = 0;   // sqrt |Disc|
  Real SigmaSq = 1;  // Sigma^2
  Wald3RV WaldPart;  // Wald3(Mu, Sigma, A)
  Wald3RV WaldK;     // Wald3(KDrift, Sigma, A)

  ExWaldRV();

  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real Mean() override;
  Real Variance() override;

  // New slot after the base table.
  virtual void Init(Real mu, Real sigma, Real a, Real lambda);

 private:
  // Disc >= 0: the constant part (Mu - KDrift) A/Sigma^2 of the exponent.
  Real driftExponent_ = 0;
  // Disc < 0: the Faddeeva argument is sqrt x xScale_ + i yScale_/sqrt x;
  // 2xy is then the constant KDrift A/Sigma^2, whose angle terms are kept.
  Real xScale_ = 0;
  Real yScale_ = 0;
  ReWAngle angle_{1, 0, 0};
};
}  // namespace kestrum
