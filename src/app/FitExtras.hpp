// What the opt-in commands add to a data set's fits: the uncertainty of a
// likelihood fit's estimates (STANDARDERRORS, BOOTSTRAP), the comparison of
// the candidates (COMPARISON) and the rows of the results file (CSVOUTPUT).
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/ComparisonTable.hpp"
#include "app/DataSetFits.hpp"

namespace kestrum {

// Computes the standard errors and runs the bootstrap that the settings ask
// for on a fitted likelihood fit, and writes their block to text (when not
// null).
void AddUncertainty(FitOutcome& fit, const DataSetInput& data, std::ostream* text);

// The comparison rows of a data set's fits, ranked (the fitted objects must
// still be there).
std::vector<ComparisonRow> CompareFits(const DataSetOutcome& out);

// The results-file rows of a data set's fits.
std::string CsvRowsOf(const DataSetOutcome& out, int maxParameters, bool withSE);

// The largest number of parameters among the distribution list's
// candidates (for the results file's columns).
int MostParameters();

}  // namespace kestrum
