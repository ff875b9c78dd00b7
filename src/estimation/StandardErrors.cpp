#include "estimation/StandardErrors.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/ParmTable.hpp"
#include "distributions/core/Registry.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// eps^(1/4) of extended precision, about 1.8e-5: the pilot step relative to
// a parameter's value.
const Real kPilotStep = std::pow(std::numeric_limits<Real>::epsilon(), 0.25L);
// The change of -ln L the final step aims at: small enough that the second
// difference is exact to about 1e-8 for a smooth likelihood (the step is
// about 5e-4 standard errors), large enough that an extended-precision sum
// of a few thousand logarithms (rounding near 1e-16) is far below it.
constexpr Real kTargetChange = 1e-7L;
// The second differences at h and 2h must agree this well; the final one
// and the one-sided pilot (whose step is far smaller, and which carries the
// slope that the fit's optimum leaves) agree to this when -ln L is smooth.
constexpr Real kDiagonalAgreement = 1e-3L;
constexpr Real kPilotAgreement = 1e-2L;
// A slope at the point larger than this many times the square root of the
// curvature puts the minimum more than that many standard errors away: the
// point is not the optimum (a fit stopped short, or an optimum on an edge
// where -ln L still falls, such as a bound at the smallest score).
constexpr Real kSlopeLimit = 1e-2L;
// Times a step is shrunk to stay inside the range, or grown to get above
// the noise of the likelihood.
constexpr int kStepTries = 6;
// The smallest Cholesky pivot, relative to its diagonal entry, that counts
// as positive.
constexpr Real kSingularPivot = 1e-9L;

struct Evaluator {
  const std::function<bool(const std::vector<Real>&, Real&)>& f;
  std::vector<Real> point;
  int32_t count = 0;
  bool At(const std::vector<Real>& p, Real& value) {
    ++count;
    return f(p, value) && std::isfinite(value);
  }
  // f at x + a e_i + b e_j.
  bool Shifted(const std::vector<Real>& x, std::size_t i, Real a, std::size_t j, Real b, Real& value) {
    point = x;
    point[i] += a;
    point[j] += b;
    return At(point, value);
  }
};

// The second difference along i with step h; false when a point is refused.
// up and down receive f at x + h e_i and x - h e_i.
bool SecondDifference(Evaluator& e, const std::vector<Real>& x, Real f0, std::size_t i, Real h,
                      Real& d, Real& up, Real& down) {
  if (!e.Shifted(x, i, h, i, 0, up) || !e.Shifted(x, i, -h, i, 0, down)) return false;
  // The step as the arithmetic represents it, so that x + h - x is h exactly.
  const Real step = (x[i] + h) - x[i];
  d = (up - 2 * f0 + down) / (step * step);
  return true;
}

}  // namespace

std::vector<std::size_t> StandardErrorResult::Estimated() const {
  std::vector<std::size_t> k;
  for (std::size_t i = 0; i < Parms.size(); ++i)
    if (Parms[i].Status == UncertaintyStatus::Estimated) k.push_back(i);
  return k;
}

HessianResult NumericalHessian(const std::function<bool(const std::vector<Real>&, Real&)>& f,
                               const std::vector<Real>& x) {
  const std::size_t k = x.size();
  HessianResult r;
  r.H.assign(k, std::vector<Real>(k, 0));
  r.usable.assign(k, false);
  r.noCurvature.assign(k, false);
  r.irregular.assign(k, false);
  r.notMinimum.assign(k, false);
  Evaluator e{f, {}, 0};
  Real f0;
  if (!e.At(x, f0)) {
    r.evaluations = e.count;
    return r;
  }
  std::vector<Real> h(k, 0);
  // f at x +- h_i e_i and x +- 2 h_i e_i for the accepted steps; the mixed
  // differences use them again.
  std::vector<Real> up1(k), down1(k), up2(k), down2(k);
  std::vector<bool> doubled(k, false);
  for (std::size_t i = 0; i < k; ++i) {
    // Pilot: a step relative to the value (absolute near zero), shrunk
    // while it leaves the range. At the optimum the slope is nil, so one
    // side gives the curvature: f(x + h) - f(x) = d h^2 / 2.
    Real step = kPilotStep * std::max(std::fabs(x[i]), kPilotStep);
    Real d = 0, up = 0, down = 0;
    bool found = false;
    for (int t = 0; t < kStepTries && !found; ++t, step /= 16) {
      for (Real side : {1.0L, -1.0L}) {
        if (found || !e.Shifted(x, i, side * step, i, 0, up)) continue;
        const Real hs = (x[i] + side * step) - x[i];
        d = 2 * (up - f0) / (hs * hs);
        found = true;
      }
    }
    if (!found) continue;
    step *= 16;  // the step that was taken
    if (!(d > 0)) {
      // Flat or falling at the pilot step: try larger steps on both sides
      // before giving up, in case rounding hid the curvature.
      for (int t = 0; t < kStepTries && !(d > 0); ++t) {
        step *= 16;
        if (!SecondDifference(e, x, f0, i, step, d, up, down)) break;
      }
      if (!(d > 0)) {
        r.noCurvature[i] = true;
        continue;
      }
    }
    // Final step from the curvature. Its second difference is taken when it
    // agrees with the pilot's (a likelihood smooth at both scales);
    // otherwise the steps grow until the differences at h and 2h agree, as
    // they do once the step is far above the noise of a likelihood that
    // numerical integration computes.
    const Real pilot = d;
    step = std::sqrt(2 * kTargetChange / d);
    bool accepted = false;
    for (int t = 0; t < kStepTries && !accepted; ++t) {
      Real d1, d2;
      if (!SecondDifference(e, x, f0, i, step, d1, up1[i], down1[i])) {
        step /= 4;
        continue;
      }
      if (t == 0 && std::fabs(d1 - pilot) <= kPilotAgreement * std::fabs(d1)) {
        d = d1;
        accepted = true;
        break;
      }
      if (!SecondDifference(e, x, f0, i, 2 * step, d2, up2[i], down2[i])) {
        // Twice the step leaves the range: take the step alone.
        d = d1;
        accepted = true;
        break;
      }
      if (std::fabs(d1 - d2) <= kDiagonalAgreement * std::fabs(d1)) {
        // Richardson's combination removes the h^2 term of the error.
        d = (4 * d1 - d2) / 3;
        accepted = true;
        doubled[i] = true;
      } else {
        step *= 4;
      }
    }
    if (!accepted) {
      // The second difference changes with its step however the step is
      // taken: -ln L is not smooth there (an edge of the support, where a
      // score becomes impossible) or too noisy to show its curvature.
      r.irregular[i] = true;
      continue;
    }
    if (!(d > 0)) {
      r.noCurvature[i] = true;
      continue;
    }
    const Real slope = (up1[i] - down1[i]) / (2 * ((x[i] + step) - x[i]));
    if (std::fabs(slope) > kSlopeLimit * std::sqrt(d)) {
      r.notMinimum[i] = true;
      continue;
    }
    h[i] = step;
    r.H[i][i] = d;
    r.usable[i] = true;
  }
  // The mixed second difference with steps a h_i and a h_j (a = 1 or 2),
  // from the two diagonal corners and the points along each axis:
  // f(++) + f(--) - f(+i) - f(-i) - f(+j) - f(-j) + 2 f0 = 2 H_ij h_i h_j.
  auto cross = [&](std::size_t i, std::size_t j, Real a, Real& c) {
    Real pp, mm;
    if (!e.Shifted(x, i, a * h[i], j, a * h[j], pp) || !e.Shifted(x, i, -a * h[i], j, -a * h[j], mm))
      return false;
    const Real hi = (x[i] + a * h[i]) - x[i];
    const Real hj = (x[j] + a * h[j]) - x[j];
    const Real alongI = a == 1 ? up1[i] + down1[i] : up2[i] + down2[i];
    const Real alongJ = a == 1 ? up1[j] + down1[j] : up2[j] + down2[j];
    c = (pp + mm - alongI - alongJ + 2 * f0) / (2 * hi * hj);
    return true;
  };
  for (std::size_t i = 0; i < k; ++i) {
    if (!r.usable[i]) continue;
    for (std::size_t j = i + 1; j < k; ++j) {
      if (!r.usable[j]) continue;
      Real c1, c2;
      // A corner outside the range: the pair is taken as uncorrelated.
      if (!cross(i, j, 1, c1)) continue;
      // Richardson's combination with the doubled steps where the diagonal
      // needed them.
      r.H[i][j] = r.H[j][i] = doubled[i] && doubled[j] && cross(i, j, 2, c2) ? (4 * c1 - c2) / 3 : c1;
    }
  }
  r.evaluations = e.count;
  return r;
}

bool InvertPositiveDefinite(const std::vector<std::vector<Real>>& a,
                            std::vector<std::vector<Real>>& inverse) {
  const std::size_t n = a.size();
  // Cholesky factor L with a = L L'.
  std::vector<std::vector<Real>> l(n, std::vector<Real>(n, 0));
  for (std::size_t j = 0; j < n; ++j) {
    Real s = a[j][j];
    for (std::size_t p = 0; p < j; ++p) s -= l[j][p] * l[j][p];
    // A pivot that is lost in the second differences' own error (about
    // 1e-9 of the diagonal at best) leaves the matrix singular in effect.
    if (!(s > kSingularPivot * a[j][j]) || !std::isfinite(s)) return false;
    l[j][j] = std::sqrt(s);
    for (std::size_t i = j + 1; i < n; ++i) {
      Real t = a[i][j];
      for (std::size_t p = 0; p < j; ++p) t -= l[i][p] * l[j][p];
      l[i][j] = t / l[j][j];
    }
  }
  // inverse = L'^-1 L^-1, column by column from L^-1.
  std::vector<std::vector<Real>> m(n, std::vector<Real>(n, 0));  // L^-1
  for (std::size_t c = 0; c < n; ++c) {
    for (std::size_t i = c; i < n; ++i) {
      Real s = i == c ? 1 : 0;
      for (std::size_t p = c; p < i; ++p) s -= l[i][p] * m[p][c];
      m[i][c] = s / l[i][i];
    }
  }
  inverse.assign(n, std::vector<Real>(n, 0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j <= i; ++j) {
      Real s = 0;
      for (std::size_t p = i; p < n; ++p) s += m[p][i] * m[p][j];
      inverse[i][j] = inverse[j][i] = s;
    }
  return true;
}

namespace {

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return parts;
}

std::string FamilyNameOf(const GenericRV& rv) {
  if (rv.Parameters != nullptr && rv.Parameters->Name != nullptr && *rv.Parameters->Name != '\0')
    return rv.Parameters->Name;
  return rv.Description.substr(0, rv.Description.find('('));
}

// The family's parameter names as registered; empty when not registered.
std::vector<std::string> RegisteredNames(const std::string& family) {
  const int i = FindFamily(FamilyRegistry, family);
  if (i < 1) return {};
  return SplitCommas(FamilyRegistry.Entry(i).ParmNames);
}

void AppendNames(GenericRV& rv, const std::string& prefix, std::vector<std::string>& out) {
  const std::vector<std::string> registered = RegisteredNames(FamilyNameOf(rv));
  const ParmTable* table = rv.Parameters;
  bool hasComponents = false;
  if (table != nullptr)
    for (const ParmRow& row : table->Rows) hasComponents = hasComponents || row.Form == ParmForm::Component;
  if (!hasComponents) {
    const bool match = registered.size() == static_cast<std::size_t>(rv.NParms);
    for (int16_t i = 1; i <= rv.NParms; ++i)
      out.push_back(prefix + (match ? registered[static_cast<std::size_t>(i - 1)] : "Parm" + IntToStr(i)));
    return;
  }
  // The registered names of the family's own values: those that do not
  // stand for a component's parameters.
  std::vector<std::string> own;
  for (const std::string& name : registered)
    if (name.find('(') == std::string::npos && name.find("...") == std::string::npos) own.push_back(name);
  int components = 0, ownRows = 0;
  for (const ParmRow& row : table->Rows) (row.Form == ParmForm::Component ? components : ownRows)++;
  const bool ownMatch = own.size() == static_cast<std::size_t>(ownRows);
  int component = 0, ownIndex = 0;
  const std::size_t before = out.size();
  for (const ParmRow& row : table->Rows) {
    if (row.Form == ParmForm::Component) {
      ++component;
      GenericRV* c = row.Get ? row.Get(rv, row.Index) : nullptr;
      if (c == nullptr) continue;
      const std::string name = FamilyNameOf(*c) + (components > 1 ? IntToStr(component) : "");
      AppendNames(*c, prefix + name + ".", out);
    } else {
      ++ownIndex;
      out.push_back(prefix + (ownMatch ? own[static_cast<std::size_t>(ownIndex - 1)]
                                       : "Parm" + IntToStr(static_cast<int64_t>(out.size() - before) + 1)));
    }
  }
}

}  // namespace

std::vector<std::string> ParameterNames(GenericRV& rv) {
  std::vector<std::string> names;
  AppendNames(rv, "", names);
  // A family whose rows do not account for every parameter: number the rest.
  while (names.size() < static_cast<std::size_t>(std::max<int16_t>(rv.NParms, 0)))
    names.push_back("Parm" + IntToStr(static_cast<int64_t>(names.size()) + 1));
  names.resize(static_cast<std::size_t>(std::max<int16_t>(rv.NParms, 0)));
  return names;
}

namespace {

// NoWarnings and BuildDescriptions as they were, put back however the
// computation ends.
class QuietEvaluation {
 public:
  QuietEvaluation() : warnings_(NoWarnings), descriptions_(BuildDescriptions) {
    NoWarnings = true;
    BuildDescriptions = false;
  }
  ~QuietEvaluation() {
    NoWarnings = warnings_;
    BuildDescriptions = descriptions_;
  }
  QuietEvaluation(const QuietEvaluation&) = delete;
  QuietEvaluation& operator=(const QuietEvaluation&) = delete;

 private:
  bool warnings_, descriptions_;
};

}  // namespace

StandardErrorResult StandardErrors(GenericRV& rv, int32_t n, const Real x[],
                                   const std::string& fitControl,
                                   const std::vector<std::pair<int16_t, Real>>& atLimit) {
  StandardErrorResult result;
  const std::vector<std::string> names = ParameterNames(rv);
  std::vector<int16_t> index;  // parameters the Hessian moves
  std::vector<std::size_t> slot;  // their positions in result.Parms
  for (int16_t i = 1; i <= rv.NParms; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (k >= fitControl.size() || fitControl[k] == 'F' || fitControl[k] == 'f') continue;
    ParameterUncertainty p;
    p.Index = i;
    p.Name = names[k];
    p.Estimate = rv.ithParm(i);
    const auto limit = std::find_if(atLimit.begin(), atLimit.end(),
                                    [i](const auto& a) { return a.first == i; });
    const char own = k < rv.FitControl.size() ? rv.FitControl[k] : 'R';
    if (limit != atLimit.end()) {
      p.Status = UncertaintyStatus::AtLimit;
      p.Limit = limit->second;
      p.LimitKnown = true;
    } else if (own == 'I' || own == 'i') {
      p.Status = UncertaintyStatus::Integer;
    } else {
      index.push_back(i);
      slot.push_back(result.Parms.size());
    }
    result.Parms.push_back(p);
  }
  if (index.empty()) return result;

  std::vector<Real> base(index.size());
  for (std::size_t q = 0; q < index.size(); ++q) base[q] = rv.ithParm(index[q]);
  std::vector<Real> current = base;
  HessianResult hr;
  {
    QuietEvaluation quiet;
    // Moves rv to the point p (in the order of index), resetting only the
    // parameters that change; false when the family refuses the point or
    // does not take a value as given.
    auto moveTo = [&](const std::vector<Real>& p, bool all) {
      for (std::size_t q = 0; q < p.size(); ++q)
        if (all || p[q] != current[q] || !rv.Initialized) {
          rv.ResetParm(index[q], p[q]);
          current[q] = p[q];
        }
      if (!rv.Initialized) return false;
      for (std::size_t q = 0; q < p.size(); ++q)
        if (rv.ithParm(index[q]) != p[q]) return false;
      return true;
    };
    auto minusLnL = [&](const std::vector<Real>& p, Real& value) {
      if (!moveTo(p, false)) {
        // Back to the optimum, from which every point differs in one or
        // two parameters, so the next point is reached through legal ones.
        moveTo(base, true);
        return false;
      }
      value = -rv.LnLikelihood(n, x);
      return true;
    };
    hr = NumericalHessian(minusLnL, base);
  }
  // Back at the optimum, with its description.
  for (std::size_t q = 0; q < index.size(); ++q) rv.ResetParm(index[q], base[q]);
  result.Evaluations = hr.evaluations;

  std::vector<std::size_t> used;  // positions in index of the usable ones
  for (std::size_t q = 0; q < index.size(); ++q) {
    ParameterUncertainty& p = result.Parms[slot[q]];
    if (hr.usable[q]) {
      used.push_back(q);
    } else if (hr.noCurvature[q]) {
      p.Status = UncertaintyStatus::NoCurvature;
    } else if (hr.irregular[q]) {
      p.Status = UncertaintyStatus::Irregular;
    } else if (hr.notMinimum[q]) {
      p.Status = UncertaintyStatus::NotMinimum;
    } else {
      // Every step left the range: the optimum is within a step of a limit.
      p.Status = UncertaintyStatus::AtLimit;
    }
  }
  std::vector<std::vector<Real>> h(used.size(), std::vector<Real>(used.size()));
  for (std::size_t a = 0; a < used.size(); ++a)
    for (std::size_t b = 0; b < used.size(); ++b) h[a][b] = hr.H[used[a]][used[b]];
  std::vector<std::vector<Real>> cov;
  if (!InvertPositiveDefinite(h, cov)) {
    for (std::size_t q : used) result.Parms[slot[q]].Status = UncertaintyStatus::NotDefinite;
    return result;
  }
  for (std::size_t a = 0; a < used.size(); ++a) result.Parms[slot[used[a]]].SE = std::sqrt(cov[a][a]);
  result.Correlation.assign(used.size(), std::vector<Real>(used.size(), 0));
  for (std::size_t a = 0; a < used.size(); ++a)
    for (std::size_t b = 0; b < used.size(); ++b)
      result.Correlation[a][b] = a == b ? 1 : cov[a][b] / std::sqrt(cov[a][a] * cov[b][b]);
  return result;
}

}  // namespace kestrum
