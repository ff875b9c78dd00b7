/*
 * Writes one table row per parameter, with columns that depend on which of the two results is
 * given, then a triangle of correlations and a closing line on the bootstrap. The rows come from
 * the standard errors when they are present, otherwise from the bootstrap. With both, the
 * bootstrap's limits are matched to a row by parameter index, not by position.
 */
#include "app/UncertaintyReport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "estimation/Bootstrap.hpp"
#include "estimation/StandardErrors.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"

namespace kestrum {

namespace {

constexpr int kColumn = 15;

// Seven significant digits, right-aligned in the column; "NA" for no value.
std::string Number(Real x) {
  // Infinities print as NA as well, not just NaN.
  if (!std::isfinite(x)) return FmtText("NA", kColumn);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7Lg", x);
  return FmtText(buf, kColumn);
}

// An estimated error comes back as one column; the reasons are free text of varying length, so the
// caller has to put them last on the row to keep the columns aligned.
std::string StatusText(const ParameterUncertainty& p) {
  switch (p.Status) {
    case UncertaintyStatus::Estimated: return Number(p.SE);
    case UncertaintyStatus::AtLimit:
      return p.LimitKnown ? "  at the limit " + ShortRealToStr(p.Limit) + " of its range"
                          : "  at a limit of its range";
    case UncertaintyStatus::Integer: return "  whole number";
    case UncertaintyStatus::NoCurvature: return "  -ln L not curved upwards here";
    case UncertaintyStatus::Irregular: return "  -ln L not smooth here";
    case UncertaintyStatus::NotMinimum: return "  -ln L still falls here (not its minimum)";
    case UncertaintyStatus::NotDefinite:
      return "  not separately identified (the information is not positive definite)";
  }
  return {};
}

// Pads on the right; a text longer than width comes back whole, not cut.
std::string Left(const std::string& text, int width) {
  std::string s = text;
  if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace

void WriteUncertainty(std::ostream& out, const StandardErrorResult* se, const BootstrapResult* boot) {
  if (se == nullptr && boot == nullptr) return;
  // The rows: the standard errors' parameters, or the bootstrap's.
  std::vector<std::string> names;
  std::vector<Real> estimates;
  std::vector<int16_t> index;
  if (se != nullptr) {
    for (const ParameterUncertainty& p : se->Parms) {
      names.push_back(p.Name);
      estimates.push_back(p.Estimate);
      index.push_back(p.Index);
    }
  } else {
    names = boot->Names;
    estimates = boot->Estimates;
    index = boot->Index;
  }
  if (index.empty()) {
    out << "No free parameters, so no uncertainty to report.\n";
    return;
  }
  // 9 is the length of the heading "Parameter". A longest name of 12 characters gives a column of
  // 14 with the two blanks.
  int nameWidth = 9;
  for (const std::string& n : names) nameWidth = std::max(nameWidth, static_cast<int>(n.size()));
  nameWidth += 2;
  out << "  " << Left("Parameter", nameWidth);
  out << FmtText("Estimate", kColumn);
  if (se != nullptr) out << FmtText("Std. error", kColumn);
  if (boot != nullptr) out << FmtText("Boot 2.5%", kColumn) << FmtText("Boot 97.5%", kColumn);
  out << '\n';
  for (std::size_t r = 0; r < index.size(); ++r) {
    out << "  " << Left(names[r], nameWidth);
    std::string seText;
    out << Number(estimates[r]);
    if (se != nullptr) seText = StatusText(se->Parms[r]);
    if (boot != nullptr) {
      // The dash holds the place of the standard error, because the reason is wider than a column
      // and follows after the bootstrap limits.
      if (se != nullptr && se->Parms[r].Status != UncertaintyStatus::Estimated) out << FmtText("-", kColumn);
      else if (se != nullptr) out << seText;
      // When the index is not found, q equals the size of the vectors and must not be used as a
      // subscript; the conditional below then takes the NA branch and leaves Lower and Upper
      // alone.
      const auto at = std::find(boot->Index.begin(), boot->Index.end(), index[r]);
      const auto q = static_cast<std::size_t>(at - boot->Index.begin());
      out << (at == boot->Index.end() ? FmtText("NA", kColumn) + FmtText("NA", kColumn)
                                      : Number(boot->Lower[q]) + Number(boot->Upper[q]));
      if (se != nullptr && se->Parms[r].Status != UncertaintyStatus::Estimated) out << seText;
    } else {
      out << seText;
    }
    out << '\n';
  }
  if (se != nullptr) {
    const std::vector<std::size_t> est = se->Estimated();
    // A single estimate would have nothing but the correlation with itself.
    if (est.size() >= 2) {
      out << "  Correlations of the estimates:\n";
      out << "  " << Left("", nameWidth);
      // The width has to be worked out as in the rows below, or headings and numbers drift apart.
      for (std::size_t c : est) out << FmtText(se->Parms[c].Name, std::max(10, static_cast<int>(se->Parms[c].Name.size()) + 1));
      out << '\n';
      for (std::size_t a = 0; a < est.size(); ++a) {
        out << "  " << Left(se->Parms[est[a]].Name, nameWidth);
        // Lower triangle with its diagonal. Correlation is indexed by position among the estimated
        // parameters (a, b), while Parms needs the position in the full list (est[a], est[b]).
        for (std::size_t b = 0; b <= a; ++b) {
          // A correlation that rounds to zero prints without a sign.
          const Real r = se->Correlation[a][b];
          out << FmtReal(std::fabs(r) < 5e-5L ? 0 : r,
                         std::max(10, static_cast<int>(se->Parms[est[b]].Name.size()) + 1), 4);
        }
        out << '\n';
      }
    }
  }
  if (boot != nullptr) {
    // The factor 100.0L makes the division a real one: 3 failures in 200 replications give 1.5.
    // Zero replications give 0 instead of a division by zero.
    out << "  Bootstrap: " << boot->Replications << " replications (BOOTSTRAP " << boot->Replications
        << ' ' << boot->RunSeed << " repeats them), "
        << boot->Failed << (boot->Failed == 1 ? " refit" : " refits") << " failed ("
        << FmtReal(boot->Replications > 0 ? 100.0L * boot->Failed / boot->Replications : 0, 0, 1)
        << "%).\n";
  }
}

}  // namespace kestrum
