/*
 * Turns one result record into a line of comma-separated text, and builds the header line that
 * names its columns. Header and row are assembled separately, so both must be called with the same
 * maxParameters and withSE, and their column order must be changed together. Text passes through a
 * quoting step and reals through a formatting step; integers are written directly.
 */
#include "app/CsvResults.hpp"

#include <cmath>
#include <cstdio>

#include "app/RunSettings.hpp"

namespace kestrum {

std::string CsvText(const std::string& text) {
  // A text that is exactly NA gets quotes too, which keeps it distinct from the bare NA of a
  // missing value.
  if (text.find_first_of(",\"\r\n") == std::string::npos && text != "NA") return text;
  std::string q = "\"";
  for (char c : text) {
    // Doubles an inner quote: a"b comes out as "a""b".
    if (c == '"') q += '"';
    q += c;
  }
  q += '"';
  return q;
}

std::string CsvNumber(Real x) {
  if (!std::isfinite(x)) return "NA";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", x);
  return buf;
}

std::string CsvFitKindName(int fitKind) {
  switch (fitKind) {
    case MomentsFitKind: return "moments";
    case LikelihoodFitKind: return "likelihood";
    case PercentilesFitKind: return "percentiles";
    case ChiSquareFitKind: return "chisquare";
    default: return "none";
  }
}

std::string CsvHeaderLine(int maxParameters, bool withSE) {
  std::string h = "dataset,candidate,family,specification";
  for (int i = 1; i <= maxParameters; ++i) {
    const std::string p = "parm" + std::to_string(i);
    h.append(",").append(p).append("_name,").append(p).append("_value");
    if (withSE) h.append(",").append(p).append("_se");
  }
  h += ",fit_kind,criterion,minus_ln_l,n,k,aic,aicc,bic,chisq,df,p,stop_reason,evaluations\n";
  return h;
}

std::string CsvRowLine(const CsvRow& row, int maxParameters, bool withSE) {
  std::string s;
  // The separator depends on s being non-empty, which works because the first field is a number; a
  // later empty text still gets its comma.
  auto field = [&s](const std::string& text) {
    if (!s.empty()) s += ',';
    s += text;
  };
  field(std::to_string(row.DataSet));
  field(std::to_string(row.Candidate));
  field(CsvText(row.Family));
  field(CsvText(row.Specification));
  for (int i = 0; i < maxParameters; ++i) {
    if (static_cast<std::size_t>(i) < row.Parameters.size()) {
      const CsvParameter& p = row.Parameters[static_cast<std::size_t>(i)];
      field(CsvText(p.Name));
      field(CsvNumber(p.Value));
      if (withSE) field(CsvNumber(p.SE));
    } else {
      // A candidate with fewer parameters than the widest: no such parameter.
      field("NA");
      field("NA");
      if (withSE) field("NA");
    }
  }
  field(CsvText(row.FitKind));
  field(CsvNumber(row.Criterion));
  field(CsvNumber(row.MinusLnL));
  field(std::to_string(row.N));
  field(std::to_string(row.K));
  field(CsvNumber(row.AIC));
  field(CsvNumber(row.AICc));
  field(CsvNumber(row.BIC));
  field(CsvNumber(row.ChiSquare));
  // An int has no NaN to mark absence, so HasDf decides.
  field(row.HasDf ? std::to_string(row.Df) : std::string("NA"));
  field(CsvNumber(row.P));
  field(CsvText(row.StopReason));
  field(std::to_string(row.Evaluations));
  s += '\n';
  return s;
}

}  // namespace kestrum
