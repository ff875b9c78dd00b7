// The z score of an observed proportion: K successes out of SampleSize
// trials, K binomial with success probability TrueP, reported as the
// standard normal quantile of the adjusted proportion K / SampleSize. With
// an adjustment a > 0 the counts 0 and SampleSize are taken as a and
// SampleSize - a (so that their z is finite); with a = 0 those two counts are
// excluded and the binomial is renormalised over 1..SampleSize - 1. A
// discrete distribution whose values are the z scores of the possible
// counts (those of the binomial's trimmed support).
//
// The counts are an embedded Binomial; without an adjustment a Truncated
// built around it (borrowing it, never owning it) holds the counts
// 1..SampleSize - 1. Init tabulates the z value, probability and cumulated
// probability of each count, so the closed forms are table lookups.
#pragma once
#include <cstdint>
#include <vector>

#include "distributions/core/GenericRV.hpp"
#include "distributions/derived/Truncated.hpp"
#include "distributions/families/Binomial.hpp"

namespace kestrum {

class ZfromPRV : public GenericRV {
 public:
  bool AdjustIsZero = false;
  int16_t SampleSize = 1;
  Real TrueP = 0.5L;
  Real Adjust = 0.5L;
  BinomialRV Counts;         // the number of successes
  TruncatedRV TruncCounts;   // Counts without 0 and SampleSize (Adjust = 0)
  GenericRV* Active = &Counts;  // Counts, or TruncCounts when Adjust = 0
  bool TruncInUse = false;
  Real SampleMinusAdjust = 0.5L;  // SampleSize - Adjust
  Real SampleMinusOne = 0;        // SampleSize - 1

  ZfromPRV();
  void Init(int16_t sampleSize, Real trueP, Real adjust);

  // The z of the adjusted proportion of count k (computed, not tabled).
  Real ZOfCount(int32_t k) const;

  // The tables, for families built on this one: value j = 0..NValues - 1
  // belongs to count FirstCount() + j.
  int32_t FirstCount() const { return firstCount_; }
  Real ValueAt(int32_t j) const { return z_[static_cast<std::size_t>(j)]; }
  Real ProbAt(int32_t j) const { return prob_[static_cast<std::size_t>(j)]; }
  // Probability of the values from j upwards.
  Real TailFrom(int32_t j) const { return tail_[static_cast<std::size_t>(j)]; }

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real Random() override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;
  Real IntegralXToNxPDF(Real from, Real to, int16_t n) override;

 private:
  // Index of the largest value at or below x, -1 below the first.
  int32_t IndexAtOrBelow(Real x) const;
  // Index of the value nearest x (a tie goes to the lower one).
  int32_t NearestIndex(Real x) const;
  // x is value j, within 0.4 of the spacing of the values beside it.
  bool IsValue(int32_t j, Real x) const;

  int32_t firstCount_ = 0;
  std::vector<Real> z_;     // [j] value j
  std::vector<Real> prob_;  // [j] its probability
  std::vector<Real> cum_;   // [j] probability of the values up to j (and the
                            //     trimmed counts below the first)
  std::vector<Real> tail_;  // [j] probability of the values from j up; [NValues] = 0
  Real below_ = 0;          // probability of the trimmed counts below the first value
  // The z of each count 0..SampleSize (NaN until computed), kept while
  // SampleSize and Adjust stay the same: a fit that moves TrueP reuses them.
  std::vector<Real> zByCount_;
  int16_t zSampleSize_ = 0;
  Real zAdjust_ = -1;
};

}  // namespace kestrum
