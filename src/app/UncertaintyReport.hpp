// The text report's block on the uncertainty of a likelihood fit's free
// parameters: each estimate with its standard error (or why it has none)
// and, when a bootstrap ran, its percentile interval; then the correlations
// of the estimates and the bootstrap's count of failed refits.
#pragma once
#include <iosfwd>

namespace kestrum {

struct StandardErrorResult;
struct BootstrapResult;

// Either pointer may be null (that part was not asked for).
void WriteUncertainty(std::ostream& out, const StandardErrorResult* se, const BootstrapResult* boot);

}  // namespace kestrum
