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
inline constexpr int32_t LikelihoodBlockSize = 256;
// Fewest scores summed on several threads; smaller data sets stay on the
// calling thread, where threading costs more than it saves.
inline constexpr int32_t ParallelLikelihoodMinScores = 1024;

// True when dist's log-likelihood is summed in blocks.
bool LikelihoodInBlocks(const GenericRV& dist);

// The log-likelihood of x[1..n]. With inBlocks (LikelihoodInBlocks of dist,
// decided once by the caller) it is the sum over the blocks, run on the
// shared thread pool when there are at least ParallelLikelihoodMinScores
// scores and the pool has more than one thread; otherwise it is
// dist.LnLikelihood(n, x). A block that warns, writes to the console or
// stops makes the whole sum run again on the calling thread, so that the
// messages come as they would on one thread.
Real BlockLnLikelihood(GenericRV& dist, int32_t n, const Real x[], bool inBlocks);

}  // namespace kestrum
