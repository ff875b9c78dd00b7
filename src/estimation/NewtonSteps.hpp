// Newton steps on a fit's search point, taken before the direct search.
//
// The direct search finds its way along a narrow curved valley (the
// ex-Gaussian's location and rate, a gamma's shape and scale) only by many
// short moves: hundreds of evaluations that each lower the error a little.
// Where the error is smooth, a quadratic model of it, built from finite
// differences around the point, reaches the bottom of such a valley in a few
// steps. The direct search then starts from there, so its result is the
// direct search's own, found from a point close to the optimum.
//
// A step is taken only when it lowers the error, so the point handed to the
// search is never worse than the start. The steps stop when the model
// predicts no further gain, when steps keep failing (an error that is not
// smooth, or is refused nearby), or when their evaluations are spent.
#pragma once
#include <cstdint>

#include "support/Real.hpp"

namespace kestrum {

class SimplexObj;

// Largest number of free coordinates the Newton steps take on: the model
// needs about n^2 evaluations per step.
inline constexpr int NewtonMaxFree = 6;

struct NewtonOutcome {
  int32_t Evaluations = 0;  // error evaluations made
  int32_t Steps = 0;        // steps taken (each lowered the error)
  Real StartError = 0;      // the error at the start
  Real Error = 0;           // the error at the final point
};

// Moves search.X (coordinates 1..NFree) towards the minimum of search.Error
// by damped Newton steps with at most maxEvaluations evaluations. On return
// X is the best point found; the model's state is the last evaluation's,
// which the direct search replaces with its first one. errorCeiling: an
// error at or above it marks parameters the family refused, where no model
// is built. delta: the change of the error that a difference step aims at,
// far above the error's rounding and far below the change over the
// distance the fit's uncertainty spans.
NewtonOutcome NewtonSteps(SimplexObj& search, int32_t maxEvaluations, Real errorCeiling, Real delta);

}  // namespace kestrum
