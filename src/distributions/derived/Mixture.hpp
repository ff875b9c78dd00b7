// A finite mixture: with probability p_i the value comes from component
// distribution D_i, i = 1..K, written Mixture(p1,D1,p2,D2,...,DK) with the
// last probability left out (or given, and replaced by 1 minus the others).
// Its parameters are p1, D1's, p2, D2's, ..., p_{K-1}, D_{K-1}'s, D_K's; the
// probabilities are fixed ("F") by default, so a fit moves the components.
// Density, distribution function, moments and random values are the weighted
// sums and draws of the components; a mixture whose components are not all
// continuous finds its quantiles by bisection on its own distribution
// function. The component count comes from the text the user writes, so the
// component table and the parameter table are sized when the mixture is
// built.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

class MixtureRV : public DerivedRV {
 public:
  int16_t Count = 0;        // K, the number of components
  bool ProbsFree = false;   // the mixing probabilities are fixed in a fit
  Real Tolerance = 1e-5L;   // width at which the non-continuous quantile search stops
  // Probs[i] and CumProbs[i] for i = 1..K; CumProbs[0] = 0.
  std::vector<Real> Probs;
  std::vector<Real> CumProbs;
  bool CumReady = false;  // CumProbs hold the running sums of the current Probs

  MixtureRV();
  ~MixtureRV() override;

  // Sizes the tables for k components (all empty, probabilities 0) and
  // builds the parameter table for them.
  void SetCount(int16_t k);
  // Component i, 1 <= i <= Count.
  Component<>& Comp(int16_t i) { return *components_[static_cast<std::size_t>(i - 1)]; }

  // Checks the probabilities and components already in place; p_K becomes
  // 1 minus the others.
  virtual void Init();

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real MGF(Real t) override;
  Real InverseCDF(Real p) override;
  Real IntegralXToNxPDF(Real from, Real to, int16_t n) override;
  Real IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) override;
  Real RawMoment(int16_t n) override;

 private:
  // Computes CumProbs when they are not ready; false (after the warning)
  // when the probabilities do not sum to 1.
  bool EnsureRunningSums();
  void Describe();

  std::vector<std::unique_ptr<Component<>>> components_;
  std::vector<GenericRV*> parts_;  // parts_[i - 1]: the component objects, for the sums
  std::vector<ParmRow> rows_;
  ParmTable table_;
};

}  // namespace kestrum
