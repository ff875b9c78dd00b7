#include "estimation/NewtonSteps.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "estimation/SimplexObj.hpp"

namespace kestrum {

namespace {

constexpr int N = NewtonMaxFree;
using Vec = std::array<Real, N>;
using Mat = std::array<Real, N * N>;

// Most Newton steps; a step that fails this many times with ever stronger
// damping ends them; the calibration of a difference step is redone at most
// this often.
constexpr int MaxSteps = 40;
constexpr int MaxTrials = 8;
constexpr int MaxCalibrations = 3;
// The fine differences aim at this fraction of delta.
constexpr Real FineFactor = 1e-3L;

// Solves (H + lambda diag) p = -g by Cholesky's method; false when the
// damped matrix is not positive definite.
bool DampedStep(int n, const Mat& H, const Vec& g, Real lambda, Vec& p) {
  Mat L{};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      Real a = H[i * N + j];
      if (i == j) a += lambda * std::max(std::fabs(H[i * N + i]), static_cast<Real>(1e-30L));
      for (int k = 0; k < j; ++k) a -= L[i * N + k] * L[j * N + k];
      if (i == j) {
        if (!(a > 0)) return false;
        L[i * N + i] = std::sqrt(a);
      } else {
        L[i * N + j] = a / L[j * N + j];
      }
    }
  }
  Vec y{};
  for (int i = 0; i < n; ++i) {
    Real a = -g[i];
    for (int k = 0; k < i; ++k) a -= L[i * N + k] * y[k];
    y[i] = a / L[i * N + i];
  }
  for (int i = n - 1; i >= 0; --i) {
    Real a = y[i];
    for (int k = i + 1; k < n; ++k) a -= L[k * N + i] * p[k];
    p[i] = a / L[i * N + i];
  }
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

}  // namespace

NewtonOutcome NewtonSteps(SimplexObj& search, int32_t maxEvaluations, Real errorCeiling, Real delta) {
  NewtonOutcome out;
  const int n = search.NFree;
  // One model costs 2n + n(n-1) evaluations, and a step one more.
  const int32_t perModel = 2 * n + n * (n - 1) + 1;
  if (n < 1 || n > N || maxEvaluations < 2 * perModel) return out;
  Real* x = search.X.data() + 1;
  Vec base{};
  for (int q = 0; q < n; ++q) base[q] = x[q];
  const Vec start = base;
  auto spent = [&] { return out.Evaluations >= maxEvaluations; };
  // The error at the current x; a refused or non-finite one counts as the
  // ceiling.
  auto error = [&] {
    ++out.Evaluations;
    const Real e = search.Error();
    return std::isfinite(e) && e < errorCeiling ? e : errorCeiling;
  };
  auto moveTo = [&](const Vec& v) {
    for (int q = 0; q < n; ++q) x[q] = v[q];
  };

  Real f0 = error();
  out.StartError = f0;
  out.Error = f0;
  if (!(f0 < errorCeiling)) {
    moveTo(base);
    return out;
  }

  // Difference steps, first a small fraction of the coordinate and of the
  // search's own starting step, then set so that each changes the error by
  // about delta: well above its rounding, well inside its quadratic range.
  Vec h{};
  for (int q = 0; q < n; ++q) h[q] = 1e-3L * (std::fabs(base[q]) + search.StartStepSize);

  Vec hm{};  // the steps the current model was measured with
  Vec g{};
  Vec plus{};
  Vec minus{};
  Mat H{};
  Real lambda = 0;
  // The change the difference steps aim at: delta, and at the end a small
  // fraction of it.
  Real aim = delta;
  bool fine = false;
  bool coarseConverged = false;
  bool smooth = true;
  bool improving = false;  // the latest model's step lowered the error
  Mat coarse{};  // the Hessian of the converged coarse model
  for (int step = 0; step < MaxSteps; ++step) {
    if (out.Evaluations + perModel > maxEvaluations) break;
    // The diagonal: central differences, the step recalibrated while the
    // second difference shows it far from its aim.
    bool refused = false;
    for (int q = 0; q < n && !refused; ++q) {
      for (int c = 0;; ++c) {
        Vec v = base;
        v[q] = base[q] + h[q];
        moveTo(v);
        const Real fp = error();
        v[q] = base[q] - h[q];
        moveTo(v);
        const Real fm = error();
        if (!(fp < errorCeiling) || !(fm < errorCeiling)) {
          // A refused neighbour: a shorter step, or no model here.
          if (c >= MaxCalibrations) {
            refused = true;
            break;
          }
          h[q] /= 16;
          continue;
        }
        const Real d2 = fp - 2 * f0 + fm;
        g[q] = (fp - fm) / (2 * h[q]);
        H[q * N + q] = d2 / (h[q] * h[q]);
        plus[q] = fp;
        minus[q] = fm;
        Real ratio = 1;
        if (d2 > 0)
          ratio = std::sqrt(2 * aim / d2);
        else if (std::fabs(d2) < 1e-6L * aim)
          ratio = 16;  // lost in rounding: a longer step
        ratio = std::clamp(ratio, static_cast<Real>(1.0L / 64), static_cast<Real>(64));
        const bool far = ratio < 0.25L || ratio > 4;
        hm[q] = h[q];
        // The next model measures with the calibrated step.
        h[q] *= ratio;
        if (!far || c >= MaxCalibrations) break;
      }
    }
    if (refused) break;
    // The mixed second differences from the two diagonal neighbours
    // (+h_i, +h_j) and (-h_i, -h_j): symmetric about the point, so their
    // error shrinks as the square of the steps.
    for (int i = 0; i < n && !refused; ++i) {
      for (int j = 0; j < i; ++j) {
        Vec v = base;
        v[i] += hm[i];
        v[j] += hm[j];
        moveTo(v);
        const Real fpp = error();
        v[i] = base[i] - hm[i];
        v[j] = base[j] - hm[j];
        moveTo(v);
        const Real fmm = error();
        if (!(fpp < errorCeiling) || !(fmm < errorCeiling)) {
          refused = true;
          break;
        }
        H[i * N + j] = H[j * N + i] =
            (fpp + fmm - plus[i] - minus[i] - plus[j] - minus[j] + 2 * f0) / (2 * hm[i] * hm[j]);
      }
    }
    if (refused) break;

    // The full Newton step and the gain it foresees, g.H^-1.g / 2, when the
    // Hessian is positive definite.
    Vec p0{};
    const bool positive = DampedStep(n, H, g, 0, p0);
    Real foreseen = 0;
    for (int q = 0; q < n; ++q) foreseen -= g[q] * p0[q] / 2;
    if (fine) {
      // A smooth error has the same curvature at both scales; a jump or a
      // kink has a second difference that grows as the step shrinks.
      for (int q = 0; q < n && smooth; ++q) {
        const Real r = H[q * N + q] / coarse[q * N + q];
        smooth = r > 0.5L && r < 2;
      }
      if (!smooth) break;
    }
    // Once the coarse model has converged, once more with fine differences,
    // whose truncation error no longer limits where the steps end, and
    // which check that the error is smooth.
    auto refine = [&] {
      coarseConverged = true;
      fine = true;
      aim = delta * FineFactor;
      coarse = H;
      for (int q = 0; q < n; ++q) h[q] = hm[q] * std::sqrt(FineFactor);
    };
    if (positive && foreseen < 1e-6L * aim) {
      // Converged at the scale of the differences.
      if (fine) break;
      refine();
      continue;
    }

    // A step that lowers the error, more strongly damped after each failure.
    bool accepted = false;
    improving = false;
    for (int trial = 0; trial < MaxTrials && !spent(); ++trial) {
      Vec p{};
      int tries = 0;
      while (!DampedStep(n, H, g, lambda, p)) {
        lambda = lambda > 0 ? 4 * lambda : 1e-3L;
        if (++tries > 60) break;
      }
      if (tries > 60) break;
      Vec v{};
      bool finite = true;
      for (int q = 0; q < n; ++q) {
        v[q] = base[q] + p[q];
        finite = finite && std::isfinite(v[q]);
      }
      if (!finite) break;
      moveTo(v);
      const Real f1 = error();
          if (f1 < f0) {
        base = v;
        f0 = f1;
        ++out.Steps;
        improving = true;
        lambda = lambda > 1e-3L ? lambda / 8 : 0;
        accepted = true;
        break;
      }
      // Far from the optimum the model may overshoot: each failure damps
      // the step more strongly (lambda = 1 about halves it).
      lambda = lambda > 0 ? 8 * lambda : 0.1L;
    }
    if (!accepted) {
      // A small gain the coarse model foresaw but no step found lies within
      // that model's own error: the coarse model has done what it can.
      if (fine || !positive || foreseen >= 1e-3L * aim) break;
      refine();
    }
  }
  // Steps that ran out while they still lowered the error have brought the
  // point nearer the optimum; it is kept when the error is smooth there:
  // the curvature along each coordinate the same with fine differences.
  if (!coarseConverged && smooth && improving) {
    bool same = true;
    for (int q = 0; q < n && same; ++q) {
      const Real hf = hm[q] * std::sqrt(FineFactor);
      Vec v = base;
      v[q] = base[q] + hf;
      moveTo(v);
      const Real fp = error();
      v[q] = base[q] - hf;
      moveTo(v);
      const Real fm = error();
      const Real r = (fp - 2 * f0 + fm) / (hf * hf) / H[q * N + q];
      same = fp < errorCeiling && fm < errorCeiling && r > 0.5L && r < 2;
    }
    coarseConverged = same;
  }
  // Only a point where the model converged on a smooth error is kept;
  // otherwise the search starts where it would have without these steps.
  if (!coarseConverged || !smooth) {
    base = start;
    f0 = out.StartError;
    out.Steps = 0;
  }
  moveTo(base);
  out.Error = f0;
  return out;
}

}  // namespace kestrum
