// Standard errors and correlations of the free parameters of a likelihood
// fit, from the observed information: a numerical Hessian of -ln L at the
// optimum, taken in the parameters' own scale (the values ithParm gives, not
// the transformed coordinates of the search), and inverted.
//
// The steps: a one-sided pilot second difference (the slope is nil at the
// optimum) with a step of eps^(1/4) relative to the value (eps the
// extended-precision epsilon) gives each parameter's curvature; the final
// step is the one that changes -ln L by about 1e-7, a small fraction of the
// parameter's standard error, so the second difference is exact to about
// 1e-8 for a smooth likelihood yet far above the rounding of an
// extended-precision sum. It is taken when it agrees with the pilot;
// otherwise the steps grow until the differences at h and 2h agree (and are
// combined by Richardson's rule), which copes with likelihoods computed by
// numerical integration. The mixed differences reuse the points along each
// axis, so k parameters cost about 1 + 3k + k(k - 1) evaluations.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

class GenericRV;

// Why a free parameter has or has no standard error.
enum class UncertaintyStatus : uint8_t {
  Estimated,    // standard error from the inverted information
  AtLimit,      // the optimum lies at (or within a step of) a limit of the parameter's range
  Integer,      // a whole-number parameter: no curvature to speak of
  NoCurvature,  // -ln L does not curve upwards there: not a proper minimum
  Irregular,    // -ln L is not smooth there (an edge of the support, or numerical noise)
  NotMinimum,   // -ln L still falls there: the point is not its minimum
  NotDefinite,  // each curves upwards, but the information is not positive definite:
                // the parameters are not separately identified (or not at a minimum)
};

struct ParameterUncertainty {
  int16_t Index = 0;     // in the family's parameter order, from 1
  std::string Name;      // as ParameterNames gives it
  Real Estimate = 0;     // ithParm(Index) at the optimum
  UncertaintyStatus Status = UncertaintyStatus::Estimated;
  Real SE = 0;           // Estimated only
  Real Limit = 0;        // AtLimit: the limit, when known (LimitKnown)
  bool LimitKnown = false;
};

struct StandardErrorResult {
  std::vector<ParameterUncertainty> Parms;  // every free parameter, in order
  // Correlations among the parameters with Status Estimated, in the order of
  // Parms (rows and columns follow Estimated()).
  std::vector<std::vector<Real>> Correlation;
  int32_t Evaluations = 0;  // evaluations of -ln L spent
  std::vector<std::size_t> Estimated() const;  // positions in Parms of the estimated ones
};

// The numerical Hessian of f at its minimum x (the pilot takes the slope
// there as nil) with per-coordinate steps chosen as described above. f returns false for a point it refuses (outside the
// parameters' range). usable[i] is cleared for a coordinate whose steps
// cannot be taken (every step tried leaves the range) or whose curvature is
// not positive (noCurvature[i] set) or not settled by any step (irregular[i]
// set). Coordinates not usable have zero rows.
struct HessianResult {
  std::vector<std::vector<Real>> H;
  std::vector<bool> usable;
  std::vector<bool> noCurvature;
  std::vector<bool> irregular;  // second differences that change with the step
  std::vector<bool> notMinimum;  // a slope that puts the minimum over 0.01 standard errors away
  int32_t evaluations = 0;
};
HessianResult NumericalHessian(const std::function<bool(const std::vector<Real>&, Real&)>& f,
                               const std::vector<Real>& x);

// Inverts a symmetric positive definite matrix by its Cholesky factor; false
// (and inverse untouched) when the matrix is not positive definite, or so
// nearly singular that a pivot is below 1e-9 of its diagonal entry.
bool InvertPositiveDefinite(const std::vector<std::vector<Real>>& a,
                            std::vector<std::vector<Real>>& inverse);

// The standard errors of the fitted distribution rv (left at the optimum
// afterwards) for the scores x[1..n]. fitControl names the free parameters
// (letters other than "F"); atLimit lists the parameters the fit found at a
// limit of their range, with that limit.
StandardErrorResult StandardErrors(GenericRV& rv, int32_t n, const Real x[],
                                   const std::string& fitControl,
                                   const std::vector<std::pair<int16_t, Real>>& atLimit);

// The names of rv's parameters, in order: the family's own names for an
// elementary family; for a derived one its components' names prefixed by the
// component's family (numbered when there are several components), then its
// own. "Parm" + i where no name is known.
std::vector<std::string> ParameterNames(GenericRV& rv);

}  // namespace kestrum
