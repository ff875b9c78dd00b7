// The sampling distribution of the nonparametric sensitivity A' computed
// from H hits out of NSigTrials signal trials (hit rate PrHit) and F false
// alarms out of NNoiTrials noise trials (false-alarm rate PrFA), using the
// unadjusted proportions H / NSigTrials and F / NNoiTrials. A discrete
// distribution on [0, 1].
//
// The counts are two embedded Binomial objects. Init builds the values: a
// list of every pair's A' with its probability when there are at most
// PairLimit pairs, else a histogram of 1000 equal bins on [0, 1] whose bin
// centres stand for the values. The distribution function is read from the
// values built (the sum over them, without walking them at every call).
//
// APrimeSym(NTrials, PC) is the symmetric design: both trial counts NTrials,
// PrHit = PC and PrFA = 1 - PC.
#pragma once
#include <cstdint>
#include <vector>

#include "distributions/core/GenericRV.hpp"
#include "distributions/families/Binomial.hpp"
#include "distributions/families/List.hpp"
#include "distributions/families/SignalDetectionSupport.hpp"

namespace kestrum {

class APrimeRV : public GenericRV {
 public:
  Real PrHit = 0.5L;
  Real PrFA = 0.5L;
  Real NSigReal = 1;
  Real NNoiReal = 1;
  int16_t NSigTrials = 1;
  int16_t NNoiTrials = 1;
  int32_t HitLow = 0, HitHigh = 0, FALow = 0, FAHigh = 0;  // count ranges
  int16_t PairLimit = 10000;
  BinomialRV HitCounts;
  BinomialRV FACounts;
  bool ListBuilt = false;
  bool HistBuilt = false;
  ListRV ValueList;
  HistogramRV ValueHist;

  APrimeRV();
  void Init(int16_t nSigTrials, Real prHit, int16_t nNoiTrials, Real prFA);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;

 protected:
  // Init without the description; false when a count distribution refused
  // its parameters.
  bool InitValues(int16_t nSigTrials, Real prHit, int16_t nNoiTrials, Real prFA);
  // Description := head followed by " -> " and the A' of the true rates.
  void DescribeWithAPrime();

 private:
  std::vector<Real> faProb_;  // [k - FALow] the probability of k false alarms
};

class APrimeSymRV : public APrimeRV {
 public:
  Real PC = 0.5L;

  APrimeSymRV();
  void Init(int16_t nTrials, Real pc);
};

}  // namespace kestrum
