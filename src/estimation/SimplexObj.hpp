// The minimiser behind every fit: a direct search with rotating coordinate
// directions (Rosenbrock's method). It steps along a set of orthonormal
// directions, triples a step after a success and reverses and halves it after
// a failure; when every direction has had a success followed by a failure, it
// turns the direction set towards the total progress of the stage by a
// Gram-Schmidt orthogonalisation and starts a new stage.
//
// A descendant supplies Error, which sets its model to the point X and
// returns the error there; the search calls it once per trial and does no
// other work of note per trial (no allocation, no copying beyond the point).
#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "support/Real.hpp"

namespace kestrum {

class SimplexObj {
 public:
  // Largest number of free parameters a search can move.
  static constexpr int16_t MaxFree = 100;
  using Point = std::array<Real, MaxFree + 1>;  // 1-based; element 0 unused

  // Fields, in order.
  int16_t NFree = 0;               // number of free parameters, 0..100
  Point X{};                       // current point: the start on entry, the final point on exit
  Real StartStepSize;              // initial step along every direction
  int32_t MaxIteration;            // limit on error evaluations
  int32_t MaxIterNoImprove;        // limit on evaluations since the last improvement
  int32_t MaxIterSmallImprove;     // limit on evaluations since the last big improvement
  Real MinStepSize;                // a stage whose total move is shorter ends the search
  Real AcceptableError;            // a best error at most this ends the search (off when < 0)
  Real MinImprovement;             // relative improvement factor of the end-of-stage test
  Real SmallImprove;               // an improvement by more than this is a big improvement
  int16_t DistNumber;              // distribution being fitted (selects its search descriptor)
  Real BestError = 0;              // smallest error found
  Point BestX{};                   // the point of BestError
  Real LatestError = 0;            // error of the latest evaluation
  std::string ConvergenceMessage;  // why the search ended
  bool Finished = false;
  int32_t EvalCount = 0;           // evaluations of this search, the starting one not counted
  int32_t EvalCountAtImprove = 1;
  int32_t EvalCountAtBigImprove = 1;
  Real ErrorAtBigImprove = 0;
  Real CurStepSize = 100000;       // length of the last stage's total move
  Real StartError = 0;             // error at the start of the latest search

  // Copies the control parameters from SearchDefaults and the distribution
  // number from CurrentDistributionNumber.
  SimplexObj();
  SimplexObj(const SimplexObj&) = delete;
  SimplexObj& operator=(const SimplexObj&) = delete;

  // ---- Virtual operations, in order. ----
  virtual ~SimplexObj() = default;
  virtual void GetStartingValues();  // abstract
  virtual Real Error();              // abstract: set the model to X, return its error
  virtual void ReportHeader(std::ostream& file);   // hook; does nothing
  virtual void ReportResults(std::ostream& file);  // hook; does nothing

  // Minimises Error starting from X. On return X holds the final point, the
  // last Error call has left the model there, BestError holds the best error
  // and ConvergenceMessage the reason the search ended.
  void SimplexSearch();
};

// Stops the run when a search is asked to move more free parameters than it
// can hold.
void CheckFreeCount(int n);

// The rotation at the end of a stage. D holds n directions as rows (row k is
// direction k, n*n reals, row-major), m the accumulated successful movement
// along each. The directions are replaced by the orthonormalised partial sums
// A[i] = sum over j >= i of m[j] D[j] (classical Gram-Schmidt, each projection
// taken with the already renewed directions); a direction whose residual has
// length 0 is kept. A (n*n) and c (n) are working storage. Returns the length
// of A[1], the stage's total move.
Real RotateDirections(int n, Real* D, const Real* m, Real* A, Real* c);

}  // namespace kestrum
