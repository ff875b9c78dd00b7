#include "estimation/SimplexObj.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "estimation/SearchSettings.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

constexpr const char* kNoRam = "Unable to allocate RAM: Structure too large or insufficient RAM.";

[[noreturn]] void AbstractSlot(const char* text) {
  Con().WriteLn(text);
  EndRun(1);
}

// How the latest trial ended, which decides whether the model must be moved
// back to the best point when the search finishes.
enum class LastTrial { None, Unprocessed, Success, Failure };

}  // namespace

SimplexObj::SimplexObj()
    : StartStepSize(SearchDefaults.StartStepSize),
      MaxIteration(SearchDefaults.MaxIteration),
      MaxIterNoImprove(SearchDefaults.MaxIterNoImprove),
      MaxIterSmallImprove(SearchDefaults.MaxIterSmallImprove),
      MinStepSize(SearchDefaults.MinStepSize),
      AcceptableError(SearchDefaults.AcceptableError),
      MinImprovement(SearchDefaults.MinImprovement),
      SmallImprove(SearchDefaults.SmallImprove),
      DistNumber(CurrentDistributionNumber) {}

void SimplexObj::GetStartingValues() {
  AbstractSlot("Error: SimplexObj.GetStartingValues should not be called.");
}

Real SimplexObj::Error() { AbstractSlot("Error: SimplexObj.Error should not be called."); }

void SimplexObj::ReportHeader(std::ostream&) {}
void SimplexObj::ReportResults(std::ostream&) {}

void CheckFreeCount(int n) {
  if (n > SimplexObj::MaxFree) HaltWithMessage(kNoRam);
}

Real RotateDirections(int n, Real* D, const Real* m, Real* A, Real* c) {
  // Partial sums from the last direction backwards: A[i] = A[i+1] + m[i] D[i].
  for (int i = n - 1; i >= 0; --i) {
    Real* a = A + i * n;
    const Real* d = D + i * n;
    const Real mi = m[i];
    if (i == n - 1) {
      for (int q = 0; q < n; ++q) a[q] = mi * d[q];
    } else {
      const Real* next = a + n;
      for (int q = 0; q < n; ++q) a[q] = next[q] + mi * d[q];
    }
  }
  Real len = 0;
  for (int q = 0; q < n; ++q) len += A[q] * A[q];
  len = std::sqrt(len);
  if (len > 0)
    for (int q = 0; q < n; ++q) D[q] = A[q] / len;
  for (int i = 1; i < n; ++i) {
    Real* a = A + i * n;
    // Projections of A[i] on the renewed directions, all taken before A[i]
    // is reduced (classical Gram-Schmidt).
    for (int j = 0; j < i; ++j) {
      const Real* d = D + j * n;
      Real dot = 0;
      for (int q = 0; q < n; ++q) dot += a[q] * d[q];
      c[j] = dot;
    }
    for (int j = 0; j < i; ++j) {
      const Real* d = D + j * n;
      const Real cj = c[j];
      for (int q = 0; q < n; ++q) a[q] -= cj * d[q];
    }
    Real b = 0;
    for (int q = 0; q < n; ++q) b += a[q] * a[q];
    b = std::sqrt(b);
    if (b > 0) {
      Real* d = D + i * n;
      for (int q = 0; q < n; ++q) d[q] = a[q] / b;
    }
  }
  return len;
}

void SimplexObj::SimplexSearch() {
  if (NFree < 1) {
    EvalCount = 0;
    BestError = Error();
    LatestError = BestError;
    StartError = BestError;
    ConvergenceMessage = "Estimation is not needed, because there are no free parameters.";
    LastConvergenceMessage = ConvergenceMessage;
    if (Con().CursorColumn() != 1) Con().WriteLn();
    Con().WriteLn("!  " + ConvergenceMessage);
    return;
  }
  CheckFreeCount(NFree);
  const int n = NFree;

  // Working storage of this search, obtained once: the directions D (row k
  // is direction k), the auxiliary matrix A, and per direction the step s,
  // the accumulated successful movement m and the Gram-Schmidt coefficients.
  const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  std::unique_ptr<Real[]> work;
  std::unique_ptr<unsigned char[]> state;
  try {
    work.reset(new Real[2 * nn + 3 * static_cast<std::size_t>(n)]);
    state.reset(new unsigned char[static_cast<std::size_t>(n)]);
  } catch (const std::bad_alloc&) {
    HaltWithMessage(kNoRam);
  }
  Real* D = work.get();
  Real* A = D + nn;
  Real* s = A + nn;
  Real* m = s + n;
  Real* c = m + n;
  // f[k]: 2 untried in this stage, 1 had a success, 0 had a failure after a
  // success.
  unsigned char* f = state.get();

  ConvergenceMessage = "None";
  Finished = false;
  EvalCount = 0;
  EvalCountAtImprove = 1;
  EvalCountAtBigImprove = 1;
  CurStepSize = 100000;
  for (int k = 0; k < n; ++k) s[k] = StartStepSize;
  for (std::size_t q = 0; q < nn; ++q) D[q] = 0;
  for (int k = 0; k < n; ++k) D[k * n + k] = 1;

  Real* x = X.data() + 1;
  Real* best = BestX.data() + 1;

  const Real e0 = Error();
  StartError = e0;
  BestError = e0;
  LatestError = e0;
  ErrorAtBigImprove = e0;
  for (int q = 0; q < n; ++q) best[q] = x[q];

  // Stop rules. The evaluation limit is tested as "reached or passed", which
  // for a limit of 1 or more is the same as reaching it and makes a limit of
  // 0 or less end the search after its first trial.
  auto acceptable = [this] { return AcceptableError >= 0 && BestError <= AcceptableError; };
  // The reference of the relative-improvement rule, set once for the search.
  const Real reference = 2 * std::fabs(e0) + 10000;
  auto tinyImprovement = [&] { return reference - BestError < MinImprovement * reference; };
  auto noImprovement = [this] { return EvalCount - EvalCountAtImprove > MaxIterNoImprove; };
  auto noBigImprovement = [this] {
    return EvalCount - EvalCountAtBigImprove > MaxIterSmallImprove;
  };
  // Every step shorter than MinStepSize: the search can no longer move by
  // more than the minimum step in any direction, so it has converged even
  // though the stage cannot finish. The largest step then stands for the
  // step size.
  auto stepsBelowMinimum = [&] {
    Real largest = 0;
    for (int q = 0; q < n; ++q) largest = std::max(largest, std::fabs(s[q]));
    if (largest >= MinStepSize) return false;
    CurStepSize = largest;
    return true;
  };
  auto stopInStage = [&] {
    return Finished || EvalCount >= MaxIteration || CurStepSize < MinStepSize || acceptable() ||
           noImprovement() || noBigImprovement();
  };
  auto stopAtStageEnd = [&] {
    return Finished || EvalCount >= MaxIteration || CurStepSize < MinStepSize || acceptable() ||
           tinyImprovement() || noImprovement() || noBigImprovement();
  };

  LastTrial last = LastTrial::None;
  if (!acceptable()) {
    Finished = stopInStage();
    // Stages: the first one is entered even when the search is already
    // finished, so it makes at least one trial.
    for (;;) {
      for (int k = 0; k < n; ++k) {
        f[k] = 2;
        m[k] = 0;
      }
      int pending = n;  // directions without a success followed by a failure
      int k = 0;
      bool stopped = false;
      for (;;) {
        const Real step = s[k];
        const Real* d = D + k * n;
        for (int q = 0; q < n; ++q) x[q] += step * d[q];
        ++EvalCount;
        LatestError = Error();
        if (stopInStage()) {
          last = LastTrial::Unprocessed;
          stopped = true;
          break;
        }
        if (LatestError < BestError) {
          if (ErrorAtBigImprove - LatestError > SmallImprove) {
            EvalCountAtBigImprove = EvalCount;
            ErrorAtBigImprove = LatestError;
          }
          for (int q = 0; q < n; ++q) best[q] = x[q];
          m[k] += step;
          s[k] = 3 * step;
          BestError = LatestError;
          EvalCountAtImprove = EvalCount;
          if (f[k] == 2) f[k] = 1;
          last = LastTrial::Success;
        } else {
          // Back to the point before the trial, which is the best point.
          for (int q = 0; q < n; ++q) x[q] = best[q];
          s[k] = -0.5L * step;
          if (f[k] == 1) {
            f[k] = 0;
            --pending;
          }
          last = LastTrial::Failure;
          if (stepsBelowMinimum()) {
            stopped = true;
            break;
          }
        }
        if (pending == 0) break;
        if (++k == n) k = 0;
      }
      if (stopped) break;
      CurStepSize = RotateDirections(n, D, m, A, c);
      if (stopAtStageEnd()) break;
    }
  }

  // The final point. X stays where the last Error call left the model, unless
  // that call was at a worse point than the best, or a failed trial moved X
  // back without evaluating it again.
  const bool stays = last == LastTrial::None || last == LastTrial::Success ||
                     (last == LastTrial::Unprocessed && LatestError <= BestError);
  if (!stays) {
    for (int q = 0; q < n; ++q) x[q] = best[q];
    const Real again = Error();
    if (again > BestError)
      RunWarning("Best error did not replicate: " + ShortRealToStr(again) + " vs " +
                 ShortRealToStr(BestError));
  }

  if (EvalCount >= MaxIteration)
    ConvergenceMessage = "Reached max number of function evaluations.";
  else if (CurStepSize < MinStepSize)
    ConvergenceMessage = "Step size below minimum.";
  else if (acceptable())
    ConvergenceMessage = "Reached acceptable error level.";
  else if (tinyImprovement())
    ConvergenceMessage = "Tiny error improvement.";
  else if (noImprovement())
    ConvergenceMessage = "Too many iterations since last improvement.";
  else if (noBigImprovement())
    ConvergenceMessage = "Too many iterations since last big improvement.";
  else
    ConvergenceMessage = "Unknown convergence.";
  LastConvergenceMessage = ConvergenceMessage;
}

}  // namespace kestrum
