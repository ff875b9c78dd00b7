// The tidy results file BASE.csv: a header line, then one row per data set
// and candidate distribution, every number at full precision (21
// significant digits, enough to give back the extended-precision value),
// "NA" where a value does not exist. Fields that hold a comma, a quote or a
// line end are quoted, with quotes doubled, so the file reads directly into
// R (read.csv), pandas or a spreadsheet.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

struct CsvParameter {
  std::string Name;
  Real Value = 0;
  Real SE = NAN;  // NaN when there is none
};

struct CsvRow {
  int DataSet = 0;
  int Candidate = 0;
  std::string Family;
  std::string Specification;  // the fitted description, or the text given when not fitted
  std::vector<CsvParameter> Parameters;
  std::string FitKind;        // "moments", "likelihood", "percentiles", "chisquare"
  Real Criterion = NAN;
  Real MinusLnL = NAN;
  int32_t N = 0;
  int K = 0;
  Real AIC = NAN, AICc = NAN, BIC = NAN;
  Real ChiSquare = NAN;
  bool HasDf = false;
  int Df = 0;
  Real P = NAN;
  std::string StopReason;
  int32_t Evaluations = 0;
};

// The header for rows with at most maxParameters parameters; withSE adds a
// standard-error column to each parameter.
std::string CsvHeaderLine(int maxParameters, bool withSE);

// One row, padded with empty parameter columns up to maxParameters.
std::string CsvRowLine(const CsvRow& row, int maxParameters, bool withSE);

// A text field, quoted when it must be.
std::string CsvText(const std::string& text);
// A number at full precision; "NA" when it is not finite.
std::string CsvNumber(Real x);

// The name of a fit kind in the file.
std::string CsvFitKindName(int fitKind);

}  // namespace kestrum
