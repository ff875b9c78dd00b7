// The log-likelihood of a data set summed in fixed blocks of scores, so that
// the blocks can be evaluated on several threads and the result is the same
// to the last bit on any number of threads: each block is one call of the
// family's own LnLikelihood on its slice of the scores, and the block sums
// are added in block order. The block boundaries depend only on the number of
// scores.
//
// A family takes part only when its density and log-likelihood touch no
// shared state (no member written during an evaluation, no memo table, no
// table built on first use outside a thread-safe static): the elementary
// closed-form families listed in the source file, by their exact type, so a
// family derived from one of them does not take part until it is listed too.
#pragma once
#include <cstdint>

#include "support/Real.hpp"

namespace kestrum {

class GenericRV;

// Scores per block.
inline constexpr int32_t LikelihoodBlockSize = 128;
// A fit sums its blocks on several threads once a sum on one thread has
// been seen to take at least this long; a shorter sum stays on one thread,
// where threading costs more than it saves (a closed-form sum of 6000 scores
// takes some 30 us, and waking and joining the pool for it made a whole fit
// four times slower on a busy machine). The choice changes no result.
inline constexpr double ParallelLikelihoodMinSeconds = 500e-6;

// How one fit sums its log-likelihood: decided once for the family, then
// for the threads by the time the first sums take.
struct LikelihoodPlan {
  enum class Threads { Undecided, One, Several };
  bool InBlocks = false;  // the family's log-likelihood is summed in blocks
  Threads Use = Threads::Undecided;
  int Timed = 0;          // sums timed so far
  double Fastest = 0;     // the fastest of them, in seconds

  // The plan for dist: in blocks when its family takes part.
  static LikelihoodPlan For(const GenericRV& dist);
};

// True when dist's log-likelihood is summed in blocks.
bool LikelihoodInBlocks(const GenericRV& dist);

// The log-likelihood of x[1..n]. Summed in blocks when plan.InBlocks, on the
// shared thread pool when the pool has more than one thread, the caller is
// not itself running on the pool, there are at least two blocks and the plan
// says so (the first two sums are timed on one thread to decide);
// otherwise dist.LnLikelihood(n, x). A block that warns, writes to the
// console or stops makes the whole sum run again on the calling thread, so
// that the messages come as they would on one thread.
Real BlockLnLikelihood(GenericRV& dist, int32_t n, const Real x[], LikelihoodPlan& plan);

}  // namespace kestrum
