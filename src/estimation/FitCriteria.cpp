// The fit criteria and the eight fit operations of GenericRV.
#include "estimation/FitCriteria.hpp"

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
  NFree = static_cast<int16_t>(n);
  for (int i = 1; i <= n; ++i) X[i] = Vector.ParmValues[static_cast<std::size_t>(i)];
}

void FitObj::MoveToPoint() {
  Real* values = Vector.ParmValues.data();
  for (int i = 1; i <= NFree; ++i) values[i] = X[i];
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

MLFitObj::MLFitObj(GenericRV& dist, int32_t n, const Real x[]) : FitObj(dist, n), Scores(x) {
  AcceptableError = -9.99999e+40L;
}

Real MLFitObj::Error() {
  MoveToPoint();
  if (!Dist->Initialized) return RejectedParmsError;
  return -Dist->LnLikelihood(NData, Scores);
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

// The four main fits search with the distribution's own step sizes and
// evaluation limit.
void RunMainFit(FitObj& fit, GenericRV& dist, const std::string& fitControl) {
  fit.PackParameters(fitControl);
  SavedNoWarnings saved;
  fit.StartStepSize = dist.SimplexTol1;
  fit.MinStepSize = dist.SimplexTol2;
  fit.MaxIteration = dist.SimplexMaxIter;
  RunSearch(fit);
  LastFitError = fit.BestError;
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
  RunMainFit(fit, *this, fitControl);
}

void GenericRV::PctileFit(int32_t n, const Real x[], const Real p[],
                          const std::string& fitControl) {
  PctileFitObj fit(*this, n, x, p);
  RunMainFit(fit, *this, fitControl);
}

void GenericRV::ChiSqFit(int32_t n, const Real tops[], const Real props[],
                         const std::string& fitControl) {
  ChiSqFitObj fit(*this, n, tops, props);
  RunMainFit(fit, *this, fitControl);
}

void GenericRV::MLFit(int32_t n, const Real x[], const std::string& fitControl) {
  MLFitObj fit(*this, n, x);
  RunMainFit(fit, *this, fitControl);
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
