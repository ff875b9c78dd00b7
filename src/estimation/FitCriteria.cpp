// The fit criteria and the eight fit operations of GenericRV.
#include "estimation/FitCriteria.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/BlockLikelihood.hpp"
#include "estimation/NewtonSteps.hpp"
#include "estimation/RunSearch.hpp"
#include "estimation/SearchSettings.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

void FitObj::PackParameters(const std::string& fitControl) {
  Vector.Init(fitControl, true);
  Dist->ParmsToVector(Vector);
  // The search moves exactly the values the family packed; a fit-control
  // text with more letters than the family has parameters adds no idle
  // coordinates.
  const int n = Vector.ValuePos - 1;
  CheckFreeCount(n);
  nPacked_ = static_cast<int16_t>(n);
  NFree = nPacked_;
  for (int i = 1; i <= n; ++i) {
    packed_[i] = Vector.ParmValues[static_cast<std::size_t>(i)];
    map_[i] = static_cast<int16_t>(i);
    X[i] = packed_[i];
  }
}

Real FitObj::PackedValue(int16_t p) const {
  for (int i = 1; i <= NFree; ++i)
    if (map_[i] == p) return X[i];
  return packed_[p];
}

void FitObj::Hold(const std::vector<bool>& held) {
  for (int i = 1; i <= NFree; ++i) packed_[map_[i]] = X[i];
  int16_t k = 0;
  for (int16_t p = 1; p <= nPacked_; ++p) {
    if (static_cast<std::size_t>(p) < held.size() && held[static_cast<std::size_t>(p)]) continue;
    ++k;
    map_[k] = p;
    X[k] = packed_[p];
  }
  NFree = k;
}

void FitObj::Release() { Hold({}); }

void FitObj::RepackFromDistribution() {
  Vector.Rewind();
  Dist->ParmsToVector(Vector);
  for (int16_t p = 1; p <= nPacked_; ++p) packed_[p] = Vector.ParmValues[static_cast<std::size_t>(p)];
  for (int i = 1; i <= NFree; ++i) X[i] = packed_[map_[i]];
}

void FitObj::MoveToPoint() {
  ++Evaluations;
  Real* values = Vector.ParmValues.data();
  for (int p = 1; p <= nPacked_; ++p) values[p] = packed_[p];
  for (int i = 1; i <= NFree; ++i) values[map_[i]] = X[i];
  Vector.Rewind();
  Dist->ParmsFromVector(Vector);
}

Real MomentFitObj::Error() {
  MoveToPoint();
  if (!Dist->Initialized) return RejectedParmsError;
  return Dist->MomentFitError(NData, Targets);
}

Real PctileFitObj::Error() {
  MoveToPoint();
  if (!Dist->Initialized) return RejectedParmsError;
  return Dist->PctileFitError(NData, Values, Levels);
}

Real ChiSqFitObj::Error() {
  MoveToPoint();
  if (!Dist->Initialized) return RejectedParmsError;
  return Dist->BinsChiSquare(NData, Tops, Props);
}

MLFitObj::MLFitObj(GenericRV& dist, int32_t n, const Real x[])
    : FitObj(dist, n), Scores(x), Plan(LikelihoodPlan::For(dist)) {
  AcceptableError = -9.99999e+40L;
}

Real MLFitObj::Error() {
  MoveToPoint();
  if (!Dist->Initialized) return RejectedParmsError;
  return -BlockLnLikelihood(*Dist, NData, Scores, Plan);
}

Real YNMLFitObj::Error() {
  MoveToPoint();
  return -Dist->YNLnLikelihood(NData, Stimuli, Trials, Counts);
}

Real YNChiSqFitObj::Error() {
  MoveToPoint();
  return Dist->YNChiSquare(NData, Stimuli, Trials, Counts);
}

Real YNMLFitGuessObj::Error() {
  MoveToPoint();
  return -Dist->YNLnLikelihoodGuess(Alternatives, NData, Stimuli, Trials, Counts);
}

Real YNChiSqFitGuessObj::Error() {
  MoveToPoint();
  return Dist->YNChiSquareGuess(Alternatives, NData, Stimuli, Trials, Counts);
}

namespace {

// NoWarnings as it was before the fit, put back however the fit ends.
class SavedNoWarnings {
 public:
  SavedNoWarnings() : saved_(NoWarnings) {}
  ~SavedNoWarnings() { NoWarnings = saved_; }
  SavedNoWarnings(const SavedNoWarnings&) = delete;
  SavedNoWarnings& operator=(const SavedNoWarnings&) = delete;

 private:
  bool saved_;
};

// Restarts after a search has ended: each starts from the best point with
// fresh steps and directions, and another follows only while they keep
// lowering the error.
constexpr int MaxRestarts = 5;
// Moves of an integer parameter by one unit, in all.
constexpr int MaxIntegerMoves = 200;

const char* const EvaluationLimitMessage = "Reached max number of function evaluations.";

// An improvement larger than this is worth another restart: the acceptable
// error where that rule is on, otherwise a change far above the rounding of
// any criterion.
Real RestartTolerance(const FitObj& fit) {
  return fit.AcceptableError >= 0 ? fit.AcceptableError : 1e-10L;
}

bool AcceptableReached(const FitObj& fit) {
  return fit.AcceptableError >= 0 && fit.BestError <= fit.AcceptableError;
}

// One search from the current point, or, when every packed value is held,
// one evaluation there.
void SearchOrEvaluate(FitObj& fit) {
  if (fit.NFree >= 1) {
    fit.SimplexSearch();
  } else {
    // Only integer parameters are free: their values are settled one unit
    // at a time.
    fit.BestError = fit.Error();
    fit.EvalCount = 0;
    fit.ConvergenceMessage = "Best integer values found.";
  }
}

// Restarts the search from its best point while a restart improves the
// error by more than the tolerance, up to MaxRestarts. A search that ended
// on its evaluation limit has spent what the user allowed and is not
// restarted; one that reached the acceptable error is done.
void Restart(FitObj& fit, FitSummary& summary) {
  while (fit.NFree >= 1 && summary.Restarts < MaxRestarts &&
         fit.ConvergenceMessage != EvaluationLimitMessage && !AcceptableReached(fit)) {
    const Real before = fit.BestError;
    fit.SimplexSearch();
    ++summary.Restarts;
    const Real gain = before - fit.BestError;
    if (gain > 0) summary.RestartGain += gain;
    if (!(gain > RestartTolerance(fit))) break;
  }
}

// True when the fit's search runs from its current point only (no grid or
// random starting points).
bool OneStartSearch(const FitObj& fit) {
  const int dn = fit.DistNumber;
  return dn < 1 || dn > NSearchDescriptors ||
         SearchDescriptors[static_cast<std::size_t>(dn)].Mode == SearchMode::Simplex;
}

// The Newton steps of a likelihood fit: at most this many evaluations (and
// half the fit's limit), each difference step aimed at changing -ln L by
// NewtonDelta: far above its rounding, far below the 0.5 that one standard
// error of a parameter moves it.
constexpr int32_t NewtonBudget = 400;
constexpr Real NewtonDelta = 1e-3L;

// The parameter index (in the family's order) of each packed position: the
// position of its letter among the fit-control letters other than "F".
std::vector<int16_t> ParameterIndexes(const std::string& fitControl, int16_t packed) {
  std::vector<int16_t> index(static_cast<std::size_t>(packed) + 1, 0);
  int16_t p = 0;
  for (std::size_t c = 0; c < fitControl.size() && p < packed; ++c)
    if (fitControl[c] != 'F' && fitControl[c] != 'f') index[static_cast<std::size_t>(++p)] = static_cast<int16_t>(c + 1);
  return index;
}

// Integer parameters move by whole units. Every move of one unit up, down
// or not at all in each integer parameter (or, with more than four of them,
// of one parameter at a time) is tried, the other parameters searched afresh
// for each, and a move that lowers the error is taken and tried again first;
// this goes on until no move helps. The search ends at the best values.
void SettleIntegers(FitObj& fit, GenericRV& dist, const std::vector<bool>& isInteger,
                    const std::vector<int16_t>& parmIndex, FitSummary& summary) {
  const int16_t packed = fit.NPacked();
  std::vector<int16_t> parms;  // parameter indexes of the integer parameters
  for (int16_t p = 1; p <= packed; ++p)
    if (isInteger[static_cast<std::size_t>(p)]) parms.push_back(parmIndex[static_cast<std::size_t>(p)]);
  const std::size_t m = parms.size();
  std::vector<std::vector<int>> moves;
  if (m <= 4) {
    std::size_t combos = 1;
    for (std::size_t j = 0; j < m; ++j) combos *= 3;
    for (std::size_t c = 0; c < combos; ++c) {
      std::vector<int> mv(m);
      bool any = false;
      for (std::size_t j = 0, r = c; j < m; ++j, r /= 3) {
        mv[j] = static_cast<int>(r % 3) - 1;
        any = any || mv[j] != 0;
      }
      if (any) moves.push_back(mv);
    }
  } else {
    for (std::size_t j = 0; j < m; ++j)
      for (int dir : {1, -1}) {
        std::vector<int> mv(m, 0);
        mv[j] = dir;
        moves.push_back(mv);
      }
  }

  SimplexObj::Point best{};
  auto keepBest = [&] {
    for (int16_t p = 1; p <= packed; ++p) best[p] = fit.PackedValue(p);
  };
  // The distribution at the best point, with the search point read from it.
  auto backToBest = [&] {
    fit.Release();
    for (int16_t p = 1; p <= packed; ++p) fit.X[p] = best[p];
    fit.Hold(isInteger);
    fit.BestError = fit.Error();
  };
  keepBest();
  Real bestError = fit.BestError;
  std::string bestMessage = fit.ConvergenceMessage;
  std::vector<Real> base(m);
  int tries = 0;
  std::size_t first = 0;  // the move that helped last is tried first
  bool improved = true;
  while (improved && tries < MaxIntegerMoves) {
    improved = false;
    for (std::size_t q = 0; q < moves.size() && tries < MaxIntegerMoves; ++q) {
      const std::vector<int>& mv = moves[(first + q) % moves.size()];
      ++tries;
      for (std::size_t j = 0; j < m; ++j) base[j] = std::round(dist.ithParm(parms[j]));
      bool legal = true;
      for (std::size_t j = 0; j < m && legal; ++j) {
        if (mv[j] == 0) continue;
        dist.ResetParm(parms[j], base[j] + mv[j]);
        legal = dist.Initialized && std::round(dist.ithParm(parms[j])) == base[j] + mv[j];
      }
      if (!legal) {
        backToBest();
        continue;
      }
      fit.RepackFromDistribution();
      SearchOrEvaluate(fit);
      Restart(fit, summary);
      const bool better = fit.BestError < bestError - RestartTolerance(fit);
      if (better) {
        bestError = fit.BestError;
        bestMessage = fit.ConvergenceMessage;
        keepBest();
      }
      // The distribution is left at the search's final point, which need not
      // be its best one.
      backToBest();
      if (better) {
        improved = true;
        first = (first + q) % moves.size();
        break;
      }
    }
  }
  fit.ConvergenceMessage = bestMessage;
  fit.Release();
}

// Free parameters that ended at a limit of their transform: a lower-bounded
// one shrunk to a millionth of its starting distance from the bound (or onto
// it), a bounded one within 1e-8 of either end of its range. An integer
// parameter at its lowest value is an ordinary result and is not reported.
void FindParametersAtLimits(const FitObj& fit, const ParmVector& start,
                            const std::vector<int16_t>& parmIndex,
                            const std::vector<bool>& isInteger, FitSummary& summary) {
  for (int16_t p = 1; p <= fit.NPacked(); ++p) {
    const auto k = static_cast<std::size_t>(p);
    if (isInteger[k]) continue;
    const Real s = fit.PackedValue(p);
    const Real s0 = start.ParmValues[k];
    const Real lo = start.Low[k];
    const Real hi = start.High[k];
    if (start.Forms[k] == 'L') {
      if (s * s <= 1e-6L * s0 * s0) summary.AtLimit.emplace_back(parmIndex[k], lo);
    } else if (start.Forms[k] == 'B') {
      const Real f = 1 / (1 + std::exp(-0.5L * s));
      if (f <= 1e-8L)
        summary.AtLimit.emplace_back(parmIndex[k], lo);
      else if (f >= 1 - 1e-8L)
        summary.AtLimit.emplace_back(parmIndex[k], hi);
    }
  }
}

// The four main fits search with the distribution's own step sizes and
// evaluation limit, or with the ones the user gave; with newton, Newton
// steps bring the start near the optimum first. After the search the fit
// restarts it from the best point while that helps, and moves integer
// parameters by whole units.
void RunMainFit(FitObj& fit, GenericRV& dist, const std::string& fitControl, bool newton) {
  fit.PackParameters(fitControl);
  SavedNoWarnings saved;
  ApplyGivenSettings(dist);
  fit.StartStepSize = dist.SimplexTol1;
  fit.MinStepSize = dist.SimplexTol2;
  fit.MaxIteration = dist.SimplexMaxIter;

  FitSummary summary;
  summary.FreeCount = fit.NPacked();
  const ParmVector start = fit.Vector;
  const std::vector<int16_t> parmIndex = ParameterIndexes(fitControl, fit.NPacked());
  std::vector<bool> isInteger(static_cast<std::size_t>(fit.NPacked()) + 1, false);
  bool anyInteger = false;
  // A parameter is an integer when its family says so; a user's "I" on a
  // real parameter changes nothing.
  for (int16_t p = 1; p <= fit.NPacked(); ++p) {
    const int16_t parm = parmIndex[static_cast<std::size_t>(p)];
    if (parm < 1 || static_cast<std::size_t>(parm) > dist.FitControl.size()) continue;
    const char c = dist.FitControl[static_cast<std::size_t>(parm) - 1];
    if (c == 'I' || c == 'i') anyInteger = isInteger[static_cast<std::size_t>(p)] = true;
  }

  // A likelihood fit from a single start first takes Newton steps on its
  // real parameters, which bring it near the optimum in a few models of the
  // error; the direct search then starts from there.
  if (newton && OneStartSearch(fit)) {
    if (anyInteger) fit.Hold(isInteger);
    const int32_t budget = std::min<int32_t>(fit.MaxIteration / 2, NewtonBudget);
    NewtonSteps(fit, budget, RejectedParmsError, NewtonDelta);
    if (anyInteger) fit.Release();
  }
  // Integer parameters are searched like the others first (the family rounds
  // them, so a search moves them when its steps cross a whole unit), then
  // settled one unit at a time. A search that lowered the error by no more
  // than a restart must gain started at an optimum it cannot leave: a
  // restart with the same fresh steps from the same point would repeat it.
  RunSearch(fit);
  if (!OneStartSearch(fit) || fit.StartError - fit.BestError > RestartTolerance(fit))
    Restart(fit, summary);
  if (anyInteger) {
    fit.Hold(isInteger);
    SettleIntegers(fit, dist, isInteger, parmIndex, summary);
  }

  LastFitError = fit.BestError;
  summary.Valid = true;
  summary.Message = fit.ConvergenceMessage;
  summary.Evaluations = fit.Evaluations;
  summary.RestartMattered = summary.RestartGain > RestartTolerance(fit);
  if (fit.NPacked() >= 1) FindParametersAtLimits(fit, start, parmIndex, isInteger, summary);
  LastFitSummary = summary;
}

// The yes/no fits take the step sizes of the run-wide settings and keep the
// run-wide evaluation limit.
void RunYNFit(FitObj& fit, const std::string& fitControl) {
  fit.PackParameters(fitControl);
  SavedNoWarnings saved;
  fit.StartStepSize = SimplexStartingStep;
  fit.MinStepSize = SimplexMinStepSize;
  RunSearch(fit);
  LastFitError = fit.BestError;
}

}  // namespace

void GenericRV::MomentFit(int32_t n, const Real targets[], const std::string& fitControl) {
  MomentFitObj fit(*this, n, targets);
  RunMainFit(fit, *this, fitControl, false);
}

void GenericRV::PctileFit(int32_t n, const Real x[], const Real p[],
                          const std::string& fitControl) {
  PctileFitObj fit(*this, n, x, p);
  RunMainFit(fit, *this, fitControl, false);
}

void GenericRV::ChiSqFit(int32_t n, const Real tops[], const Real props[],
                         const std::string& fitControl) {
  ChiSqFitObj fit(*this, n, tops, props);
  RunMainFit(fit, *this, fitControl, false);
}

void GenericRV::MLFit(int32_t n, const Real x[], const std::string& fitControl) {
  MLFitObj fit(*this, n, x);
  RunMainFit(fit, *this, fitControl, true);
}

void GenericRV::YNMLFit(int32_t n, const Real x[], const int16_t trials[], const int16_t counts[],
                        const std::string& fitControl) {
  YNMLFitObj fit(*this, n, x, trials, counts);
  RunYNFit(fit, fitControl);
}

void GenericRV::YNChiSqFit(int32_t n, const Real x[], const int16_t trials[],
                           const int16_t counts[], const std::string& fitControl) {
  YNChiSqFitObj fit(*this, n, x, trials, counts);
  RunYNFit(fit, fitControl);
}

void GenericRV::YNMLFitGuess(int16_t m, int32_t n, const Real x[], const int16_t trials[],
                             const int16_t counts[], const std::string& fitControl) {
  YNMLFitGuessObj fit(*this, m, n, x, trials, counts);
  RunYNFit(fit, fitControl);
}

void GenericRV::YNChiSqFitGuess(int16_t m, int32_t n, const Real x[], const int16_t trials[],
                                const int16_t counts[], const std::string& fitControl) {
  YNChiSqFitGuessObj fit(*this, m, n, x, trials, counts);
  RunYNFit(fit, fitControl);
}

}  // namespace kestrum
