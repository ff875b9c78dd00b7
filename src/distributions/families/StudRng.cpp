#include "distributions/families/StudRng.hpp"

#include <array>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr int OuterNodes = 15;   // nodes of the outer (normal) integral per side
constexpr int InnerNodes = 15;   // nodes of the inner (chi) integral per side
constexpr Real MaxInnerDf = 120; // above this the chi integral is dropped
constexpr Real NodeCut = 3e-5L;  // an inner node below this ends its side
constexpr Real PassCut = 0.0001L;

// Upper normal tail.
inline Real Q(Real z) { return NormalTailAS66(z, true); }
}  // namespace

StudRngRV::StudRngRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&StudRngRV::Df>(1), LowerBounded<&StudRngRV::NSamples>(2)};
  static constexpr ParmTable Table{"StudRng", "II", Rows, ReinitWith<&StudRngRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::CDF});
  SetSearch(1, 1);
  // The distribution function is good to about PassCut, so an integral of
  // it (the moments) cannot settle below that; asked for more, every moment
  // ran the integration to its two million evaluations.
  IntegralPrecision1 = PassCut;
  IntegralPrecision2 = PassCut;
}

void StudRngRV::Init(int16_t df, int16_t nSamples) {
  BeginInit();
  if (df < 1 || nSamples < 2) {
    Warning(4, "Cannot initialize studentized range with df, nsamples = " + IntToStr(df) + ", " + IntToStr(nSamples));
    return;
  }
  Df = df;
  NSamples = nSamples;
  if (BuildDescriptions) DescribeFamily(Description, "StudRng", {IntToStr(df), IntToStr(nSamples)});
  LowerBound = 0;
  UpperBound = 1000;
  UpperBound = InverseCDFBySearch(0.999L);
  Initialized = true;
}

Real StudRngRV::CDF(Real q) {
  if (q <= 0) return 0;
  const Real v = Df;
  const Real r = NSamples;
  const Real g = 0.45L * std::pow(r, -0.2L);
  const Real gmid = 0.5L * std::log(r);
  const Real r1 = r - 1;
  Real cv = std::log(r * g * 0.39894228L);
  Real hstep = 0;
  const bool inner = v <= MaxInnerDf;
  if (inner) {
    hstep = 0.45L * std::pow(v, -0.5L);
    const Real vh = v / 2;
    if (Df == 1) {
      cv = 0.193064705L;
    } else if (Df == 2) {
      cv = 0.293525326L;
    } else {
      cv = std::sqrt(vh) * 0.318309886L / (1 + ((-0.00268132716L / vh + 0.00347222222L) / vh + 0.0833333333L) / vh);
    }
    cv = std::log(cv * r * g * hstep);
  }

  // Nodes of the inner integral, computed once per call: qw[jj] <= 0 marks
  // a node not yet set. jj 1..15 lie above q, 16..30 below.
  std::array<Real, 2 * InnerNodes + 1> qw;
  std::array<Real, 2 * InnerNodes + 1> vw;
  qw.fill(-1);
  vw.fill(0);

  Real gstep = g;
  Real pk1 = 1;
  Real pk2 = 1;
  Real result = 0;
  for (int k = 1; k <= OuterNodes; ++k) {
    gstep -= g;
    // One pass at +|gstep| and one at -|gstep|; a single pass at 0 for k = 1.
    for (int pass = 0; pass < (k == 1 ? 1 : 2); ++pass) {
      const Real gk = gmid + (pass == 0 ? -gstep : gstep);
      Real pk = 0;
      if (!(pk2 <= PassCut && k > 7)) {
        const Real w0 = cv - gk * gk / 2;
        const Real pz = Q(gk);
        Real x = Q(gk - q) - pz;
        if (x > 0) pk = std::exp(w0 + r1 * std::log(x));
        if (inner) {
          for (int side = 0; side < 2; ++side) {
            const Real h = side == 0 ? hstep : -hstep;
            const int offset = side == 0 ? 0 : InnerNodes;
            for (int j = 1; j <= InnerNodes; ++j) {
              const int jj = j + offset;
              if (qw[jj] <= 0) {
                const Real hj = h * j;
                const Real ehj = std::exp(hj);
                qw[jj] = q * ehj;
                vw[jj] = v * (hj + 0.5L - ehj * ehj / 2);
                if (j < InnerNodes) qw[jj + 1] = -1;
              }
              Real pj = 0;
              x = Q(gk - qw[jj]) - pz;
              if (x > 0) pj = std::exp(w0 + vw[jj] + r1 * std::log(x));
              pk += pj;
              if (pj <= NodeCut && (jj > 3 || k > 7)) break;
            }
          }
        }
      }
      result += pk;
      if (k > 7 && pk <= PassCut && pk1 <= PassCut) return result;
      pk2 = pk1;
      pk1 = pk;
    }
  }
  return result;
}

void StudRngUnitStart() {
  RegisterFamilyRow<StudRngRV>(
      {"StudRng", 2, "df,NSamples", "IIUUU", "StudRng distribution requires 2 parameters."},
      InitWithArgs<&StudRngRV::Init>);
}

}  // namespace kestrum
