// The error objects of the fit criteria. Each one is a search object that
// knows the data of its criterion and the distribution being fitted: its
// Error unpacks the search point into the distribution's free parameters and
// computes the criterion through the distribution's own operations. The fit
// operations of GenericRV (MomentFit ... YNChiSqFitGuess) build one, pack the
// free parameters into its search point and run the search.
//
// The data arrays are referred to, never copied; they are 1-based like the
// fit operations' arguments (tops 0-based).
#pragma once
#include <cstdint>
#include <array>
#include <string>
#include <vector>

#include "distributions/core/BlockLikelihood.hpp"
#include "distributions/core/GenericRV.hpp"
#include "estimation/SimplexObj.hpp"

namespace kestrum {

// Error of the four main criteria for parameter values that the family
// rejects: a very bad fit, which steers the search away.
inline constexpr Real RejectedParmsError = 9999999999.0L;

// What the error objects share: the data count, the parameter vector and
// the distribution (not owned).
class FitObj : public SimplexObj {
 public:
  int32_t NData;
  ParmVector Vector;
  GenericRV* Dist;
  int32_t Evaluations = 0;  // every error evaluation of the fit, in any search

  FitObj(GenericRV& dist, int32_t n) : NData(n), Dist(&dist) {}

  // Packs the free parameters named by fitControl (bounded ones transformed)
  // into the search point.
  void PackParameters(const std::string& fitControl);

  // The search may hold some packed values fixed: it then moves only the
  // others, and X holds just those. Hold keeps the values at the positions
  // marked in held (1-based, over the packed values) where they are now;
  // Release lets every value move again.
  void Hold(const std::vector<bool>& held);
  void Release();
  // Number of packed values, held or not.
  int16_t NPacked() const { return nPacked_; }
  // The packed value at position p (1-based) at the current point.
  Real PackedValue(int16_t p) const;
  // Reads every packed value from the distribution's current parameters
  // (after a family operation changed them); held values take them too.
  void RepackFromDistribution();

 protected:
  // Moves the distribution to the search point: its free parameters are
  // read back from the point and the family re-initialises.
  void MoveToPoint();

 private:
  int16_t nPacked_ = 0;
  SimplexObj::Point packed_{};                    // every packed value; held ones are read here
  std::array<int16_t, SimplexObj::MaxFree + 1> map_{};  // search coordinate -> packed position
};

class MomentFitObj final : public FitObj {
 public:
  const Real* Targets;  // target moments [1..n]: mean, variance, central moments 3..n
  MomentFitObj(GenericRV& dist, int32_t n, const Real targets[])
      : FitObj(dist, n), Targets(targets) {}
  Real Error() override;
};

class PctileFitObj final : public FitObj {
 public:
  const Real* Values;  // observed values [1..n]
  const Real* Levels;  // their cumulative proportions [1..n]
  PctileFitObj(GenericRV& dist, int32_t n, const Real x[], const Real p[])
      : FitObj(dist, n), Values(x), Levels(p) {}
  Real Error() override;
};

class ChiSqFitObj final : public FitObj {
 public:
  const Real* Tops;   // bin edges [0..n]
  const Real* Props;  // observed proportions [1..n]
  ChiSqFitObj(GenericRV& dist, int32_t n, const Real tops[], const Real props[])
      : FitObj(dist, n), Tops(tops), Props(props) {}
  Real Error() override;
};

// Minus the log-likelihood, which may take any value: the acceptable-error
// stop is switched off. Summed in blocks where the family allows it.
class MLFitObj final : public FitObj {
 public:
  const Real* Scores;  // observations [1..n]
  LikelihoodPlan Plan;  // how the log-likelihood is summed
  MLFitObj(GenericRV& dist, int32_t n, const Real x[]);
  Real Error() override;
};

// Grouped yes/no data: stimulus values, trials and the counts of the
// complementary category at each.
class YNFitObj : public FitObj {
 public:
  const Real* Stimuli;
  const int16_t* Trials;
  const int16_t* Counts;
  YNFitObj(GenericRV& dist, int32_t n, const Real x[], const int16_t trials[],
           const int16_t counts[])
      : FitObj(dist, n), Stimuli(x), Trials(trials), Counts(counts) {}
};

class YNMLFitObj final : public YNFitObj {
 public:
  using YNFitObj::YNFitObj;
  Real Error() override;
};

class YNChiSqFitObj final : public YNFitObj {
 public:
  using YNFitObj::YNFitObj;
  Real Error() override;
};

// With m response alternatives, that is a guessing rate of 1/m.
class YNMLFitGuessObj final : public YNFitObj {
 public:
  int16_t Alternatives;
  YNMLFitGuessObj(GenericRV& dist, int16_t m, int32_t n, const Real x[], const int16_t trials[],
                  const int16_t counts[])
      : YNFitObj(dist, n, x, trials, counts), Alternatives(m) {}
  Real Error() override;
};

class YNChiSqFitGuessObj final : public YNFitObj {
 public:
  int16_t Alternatives;
  YNChiSqFitGuessObj(GenericRV& dist, int16_t m, int32_t n, const Real x[],
                     const int16_t trials[], const int16_t counts[])
      : YNFitObj(dist, n, x, trials, counts), Alternatives(m) {}
  Real Error() override;
};

}  // namespace kestrum
