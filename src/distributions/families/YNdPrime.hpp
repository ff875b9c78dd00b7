// The sampling distribution of the yes/no sensitivity d' = z(H) - z(F),
// with H hits out of NSigTrials signal trials at hit rate PrHit and F false
// alarms out of NNoiTrials noise trials at false-alarm rate PrFA, each
// proportion adjusted at its extremes by Adjust as ZfromP does (Adjust = 0
// excludes the counts whose z is infinite, and the counts left are
// renormalised). A discrete distribution on the differences of the two z
// scores.
//
// The two z scores are embedded ZfromP objects. The distribution function
// is the exact sum over hit counts of the probability of the false alarms
// that keep d' at or below x, and the moments are exact sums over the pairs.
// The values themselves (for the density, the enumeration and the nearest
// value) are built on first need after each Init: a list of every pair's
// d' when there are at most PairLimit pairs, else a histogram of 1000 equal
// bins between the bounds, whose bin centres then stand for the values.
//
// YNdPrimeSym(SampleSize, TrueDP, Adjust) is the symmetric design: both
// trial counts SampleSize, PrHit = Phi(TrueDP / 2) and PrFA = 1 - PrHit.
#pragma once
#include <cstdint>

#include "distributions/core/GenericRV.hpp"
#include "distributions/families/List.hpp"
#include "distributions/families/SignalDetectionSupport.hpp"
#include "distributions/families/ZfromP.hpp"

namespace kestrum {

class YNdPrimeRV : public GenericRV {
 public:
  Real PrHit = 0.5L;
  Real PrFA = 0.5L;
  Real Adjust = 0.5L;
  Real PLowHit = 0, PHighHit = 1, PLowFA = 0, PHighFA = 1;  // adjusted extreme proportions
  Real HitNorm = 1;  // factors of the pair probabilities (the components'
  Real FANorm = 1;   //   probabilities are already normalised)
  bool AdjustIsZero = false;
  bool ExactCDF = true;
  int16_t NSigTrials = 1;
  int16_t NNoiTrials = 1;
  int32_t HitLow = 0, HitHigh = 0, FALow = 0, FAHigh = 0;  // count ranges
  int16_t PairLimit = 10000;
  ZfromPRV HitZ;
  ZfromPRV FAZ;
  bool ListBuilt = false;
  bool HistBuilt = false;
  bool NeedsBuild = true;
  ListRV ValueList;
  HistogramRV ValueHist;

  YNdPrimeRV();
  void Init(int16_t nSigTrials, Real prHit, int16_t nNoiTrials, Real prFA, Real adjust);

  // Builds the value distribution when it is not built yet.
  void BuildValues();

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real MGF(Real t) override;
  Real IntegralXToNxPDF(Real from, Real to, int16_t n) override;
  Real IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) override;
  Real RawMoment(int16_t n) override;
  Real Mean() override;
  Real Variance() override;
  Real LnLikelihood(int32_t n, const Real x[]) override;

 protected:
  // Init without the description.
  void InitValues(int16_t nSigTrials, Real prHit, int16_t nNoiTrials, Real prFA, Real adjust);

 private:
  // The exact P(d' <= x).
  Real ExactCDFAt(Real x) const;
};

class YNdPrimeSymRV : public YNdPrimeRV {
 public:
  int16_t SampleSize = 0;
  Real TrueDP = 0;

  YNdPrimeSymRV();
  void Init(int16_t sampleSize, Real trueDP, Real adjust);
};

}  // namespace kestrum
