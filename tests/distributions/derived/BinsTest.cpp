// The bin shapes: tables read from small bins files, checked against their
// densities and distribution functions worked out by hand; the file
// reader's refusals; approximations of a uniform against exact bin
// probabilities and of a normal converging to its distribution function
// (Boost.Math) as the bins narrow; parameters, ownership, writing and
// reading back, and the tables a direct user fills.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "DerivedTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "../core/TestFamilies.hpp"
#include "distributions/derived/BinGen.hpp"
#include "distributions/families/Normal.hpp"
#include "random/RNG.hpp"

#ifdef KESTRUM_HAVE_BOOST
#include <boost/math/distributions/normal.hpp>
#endif

namespace kestrum {
namespace {

using test::CapturedConsole;
using test::D;
using test::MakeDerived;

// A bins file in the temporary folder, removed with the object.
class BinsFile {
 public:
  explicit BinsFile(const std::string& contents) {
    static int serial = 0;
    name_ = "/tmp/kestrum-bins-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".bins";
    std::ofstream(name_) << contents;
  }
  ~BinsFile() { std::remove(name_.c_str()); }
  BinsFile(const BinsFile&) = delete;
  BinsFile& operator=(const BinsFile&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

struct Point {
  Real x, pdf, cdf;
};

void ExpectPoints(GenericRV& rv, const std::vector<Point>& points) {
  for (const Point& p : points) {
    EXPECT_NEAR_REAL(rv.PDF(p.x), p.pdf, 1e-17L) << "PDF at " << D(p.x);
    EXPECT_NEAR_REAL(rv.CDF(p.x), p.cdf, 1e-17L) << "CDF at " << D(p.x);
  }
}

// Bins on [1, 3] of width 0.5 with weights 1, 2, 3, 4 (probabilities 0.1,
// 0.2, 0.3, 0.4) and a density of 0.2 at the lower bound; comments after
// the numbers and a carriage return before a line end are ignored.
const char* const Weights = "1 3 4   header\r\n0.2\n1 first bin\n2\n3\n4\n";

TEST(BinsFromFile, HistogramDensityAndDistributionFunctionByHand) {
  BinsFile file(Weights);
  auto rv = MakeDerived("Histogram(" + file.Name() + ")");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->Description, "Histogram(" + file.Name() + ")");
  EXPECT_EQ(rv->Kind, RVKind::Continuous);
  EXPECT_EQ(rv->LowerBound, 1);
  EXPECT_EQ(rv->UpperBound, 3);
  // Densities p / 0.5; the distribution function is the area so far.
  ExpectPoints(*rv, {{0.9L, 0, 0},
                     {1, 0.2L, 0},
                     {1.25L, 0.2L, 0.05L},
                     {1.5L, 0.4L, 0.1L},  // an edge belongs to the bin on its right
                     {2.2L, 0.6L, 0.3L + 0.6L * 0.2L},
                     {2.75L, 0.8L, 0.6L + 0.8L * 0.25L},
                     {3, 0.8L, 1},  // the upper bound belongs to the last bin
                     {3.1L, 0, 1}});
}

// A flat file: bounds 0 and 4, four bins of weight 1, density 0 at the
// lower bound, read as each of the continuous shapes.
const char* const Flat = "0 4 4\n0\n1\n1\n1\n1\n";

TEST(BinsFromFile, PolygonHeightsAlternateToKeepEachBinsArea) {
  BinsFile file(Flat);
  auto rv = MakeDerived("Polygon(" + file.Name() + ")");
  ASSERT_NE(rv, nullptr);
  // Heights 0, 0.5, 0, 0.5, 0 at the edges: each triangle has area 0.25.
  ExpectPoints(*rv, {{0, 0, 0},
                     {0.5L, 0.25L, 0.0625L},
                     {1, 0.5L, 0.25L},
                     {1.5L, 0.25L, 0.25L + 0.5L * (0.5L + 0.25L) / 2},
                     {2, 0, 0.5L},
                     {3.5L, 0.25L, 0.75L + 0.5L * (0.5L + 0.25L) / 2},
                     {4, 0, 1}});
}

TEST(BinsFromFile, FreqPolygonJoinsTheHistogramsHeightsAtTheCentres) {
  BinsFile file(Flat);
  auto rv = MakeDerived("FreqPolygon(" + file.Name() + ")");
  ASSERT_NE(rv, nullptr);
  // Heights 0.25 at the centres 0.5..3.5 and 0 beyond them; the area under
  // the lines is 4 - 2 * (1/8) = 3.75 times 0.25, so every height is divided
  // by 0.9375.
  const Real h = 0.25L / 0.9375L;
  ExpectPoints(*rv, {{0, h / 2, 0},
                     {0.25L, h / 2 + h / 4, 0.25L * (h / 2 + 0.75L * h) / 2},
                     {0.5L, h, 0.5L * (h / 2 + h) / 2},
                     {1.75L, h, 0.5L * (h / 2 + h) / 2 + 0.5L * h + 0.75L * h},
                     {2, h, 0.5L},
                     {3.75L, 0.75L * h, 1 - 0.25L * (0.75L * h + h / 2) / 2},
                     {4, h / 2, 1}});
}

TEST(BinsFromFile, BinCenPutsEachProbabilityAtItsCentre) {
  BinsFile file(Weights);
  auto rv = MakeDerived("BinCen(" + file.Name() + ")");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->Kind, RVKind::Discrete);
  EXPECT_EQ(rv->NValues, 4);
  const Real centres[] = {1.25L, 1.75L, 2.25L, 2.75L};
  const Real probs[] = {0.1L, 0.2L, 0.3L, 0.4L};
  Real below = 0;
  Real mean = 0, square = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR_REAL(rv->IthValue(i + 1), centres[i], 1e-18L);
    EXPECT_NEAR_REAL(rv->PDF(centres[i]), probs[i], 1e-18L);
    // The distribution function steps at the centre, not at the bin's edge.
    EXPECT_NEAR_REAL(rv->CDF(centres[i] - 0.01L), below, 1e-18L);
    below += probs[i];
    EXPECT_NEAR_REAL(rv->CDF(centres[i]), below, 1e-18L);
    mean += centres[i] * probs[i];
    square += centres[i] * centres[i] * probs[i];
  }
  EXPECT_NEAR_REAL(rv->RawMoment(1), mean, 1e-17L);
  EXPECT_NEAR_REAL(rv->RawMoment(2), square, 1e-17L);
  EXPECT_NEAR_REAL(rv->InverseCDF(0.25L), 1.75L, 1e-18L);  // 0.1 + 0.2 reaches it
  EXPECT_TRUE(rv->LegalValue(2.4L));  // any value within the bounds
  EXPECT_FALSE(rv->LegalValue(3.01L));
}

// The distribution function is the area under the density, exactly: the
// midpoint rule on steps of an eighth of a bin, whose ends fall on every
// edge and centre, is exact for densities that are straight between them.
// A basis whose density is large at the upper bound (Beta(2,1), density 2x)
// checks the height beyond the last centre.
TEST(BinShapes, DistributionFunctionIsTheAreaUnderTheDensity) {
  BinsFile file(Weights);
  const std::vector<std::string> specs = {"ApprHistogram(Beta(2,1),4)",     "ApprPolygon(Beta(2,1),4)",
                                          "ApprFreqPolygon(Beta(2,1),4)",   "ApprFreqPolygon(Normal(0,1),5)",
                                          "Histogram(" + file.Name() + ")", "Polygon(" + file.Name() + ")",
                                          "FreqPolygon(" + file.Name() + ")"};
  for (const std::string& spec : specs) {
    SCOPED_TRACE(spec);
    auto rv = MakeDerived(spec);
    ASSERT_NE(rv, nullptr);
    const int n = dynamic_cast<BinGenRV&>(*rv).NBins * 8;
    const Real lo = rv->LowerBound;
    const Real step = (rv->UpperBound - lo) / n;
    Real area = 0;
    for (int j = 1; j <= n; ++j) {
      area += rv->PDF(lo + (j - 0.5L) * step) * step;
      EXPECT_NEAR_REAL(rv->CDF(lo + j * step), area, 1e-17L) << "step " << j;
    }
    EXPECT_NEAR_REAL(area, 1, 1e-17L);
  }
}

// Files the reader refuses with a warning: the object stays uninitialised.
TEST(BinsFromFile, RefusedFilesSayWhyAndWhere) {
  struct Case {
    const char* contents;  // nullptr: no such file
    int code;
    std::string message;  // after the file name
  };
  const std::vector<Case> cases = {
      {nullptr, 14, ""},
      {"0 4 1\n0\n1\n", 4, " line 1 needs a lower bound below a finite upper bound and 2 to 2020 bins; it has 0 4 1."},
      {"4 4 3\n0\n1\n1\n1\n", 4, " line 1 needs a lower bound below a finite upper bound and 2 to 2020 bins; it has 4 4 3."},
      {"0 4 2021\n0\n1\n", 4,
       " line 1 needs a lower bound below a finite upper bound and 2 to 2020 bins; it has 0 4 2021."},
      {"0 4 2\n0\n1\n-0.5\n", 4, ""},
      {"0 4 2\n0\n0\n0\n", 4, ""},
      {"0 4 4\n0\n4\n0\n0\n4\n", 4, ""},  // read as a polygon: its heights would go negative
  };
  const std::vector<std::string> expected = {
      "Could not find bins file: ",
      "Bins file ",
      "Bins file ",
      "Bins file ",
      "Value -0.5 at line 4 of bins file ",
      "The bin probabilities in bins file ",
      "Polygon density would be negative (-1) at the right edge of bin 2 of bins file ",
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    std::unique_ptr<BinsFile> file;
    std::string name = "/tmp/kestrum-bins-no-such-file.bins";
    if (c.contents) {
      file = std::make_unique<BinsFile>(c.contents);
      name = file->Name();
    }
    PolygonRV rv;
    CapturedConsole console;
    LastWarningCode = 0;
    EXPECT_FALSE(rv.ReadBinsFile(name));
    EXPECT_EQ(LastWarningCode, c.code);
    EXPECT_FALSE(rv.Initialized);
    const std::string& out = console.Output();
    EXPECT_EQ(out.rfind("   Warning:  " + expected[i] + name, 0), 0u) << out;
    if (!c.message.empty()) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    if (i == 4) {
      EXPECT_NE(out.find(" is negative or not finite."), std::string::npos) << out;
    }
    if (i == 5) {
      EXPECT_NE(out.find(" are all 0."), std::string::npos) << out;
    }
  }
}

// A bins file whose basis reads the same file is refused, not read for ever.
TEST(BinsFromFile, ABasisReadingItsOwnFileIsRefused) {
  const std::string name = "/tmp/kestrum-bins-self-" + std::to_string(getpid()) + ".bins";
  std::ofstream(name) << "ApprPolygon(" << name << ")\n0 1 2\n0\n1\n1\n";
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, "ApprHistogram(" + name + ")");
  std::remove(name.c_str());
  ASSERT_NE(rv, nullptr);
  EXPECT_FALSE(rv->Initialized);
  EXPECT_NE(console.Output().find("   Warning:  Bins file " + name + " line 1 names a basis that reads the same bins file: "
                                  "ApprPolygon(" + name + ")\n"),
            std::string::npos)
      << console.Output();
}

// A line without the number it must hold, or a file that ends early, stops
// the run with an input error naming the file and the line.
TEST(BinsFromFile, UnreadableNumbersStopTheRunNamingTheLine) {
  struct Case {
    const char* contents;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"0 four 2\n0\n1\n1\n", "could not read the upper bound from line 1 of bins file "},
      {"0 4 2.5\n0\n1\n1\n", "could not read the number of bins from line 1 of bins file "},
      {"0 4 2\n0\n1\nx\n", "could not read a bin probability from line 4 of bins file "},
      {"0 4 3\n0\n1\n1\n", "bins file "},
      {"", "bins file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    BinsFile file(c.contents);
    HistogramRV rv;
    CapturedConsole console;
    EXPECT_EQ(test::StopCode([&] { rv.ReadBinsFile(file.Name()); }), ExitIOError);
    EXPECT_NE(console.Output().find("Run-time error: " + c.message), std::string::npos) << console.Output();
    EXPECT_NE(console.Output().find(file.Name()), std::string::npos) << console.Output();
    EXPECT_FALSE(rv.Initialized);
  }
}

// ---------------------------------------------------------------------------
// Approximations.

TEST(BinApproximations, HistogramOfAUniformHasTenBinsOfOneTenth) {
  auto rv = MakeDerived("ApprHistogram(Uniform(0,1),10)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->Description, "ApprHistogram(Uniform(0,1),10)");
  auto& bins = dynamic_cast<BinGenRV&>(*rv);
  EXPECT_EQ(bins.NBins, 10);
  EXPECT_TRUE(bins.IsApproximation);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_NEAR_REAL(bins.CDFVal[i] - bins.CDFVal[i - 1], 0.1L, 1e-18L) << "bin " << i;
    EXPECT_NEAR_REAL(rv->PDF((i - 0.5L) / 10), 1, 1e-17L) << "bin " << i;
  }
  EXPECT_NEAR_REAL(rv->CDF(0.37L), 0.37L, 1e-17L);
  // Random values come from the uniform itself, draw for draw.
  auto uniform = MakeDerived("Uniform(0,1)");
  ASSERT_NE(uniform, nullptr);
  TheMersenne().SeedMT(7);
  std::vector<Real> drawn;
  for (int i = 0; i < 5; ++i) drawn.push_back(rv->Random());
  TheMersenne().SeedMT(7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(drawn[static_cast<std::size_t>(i)], uniform->Random());
}

TEST(BinApproximations, BinCenOfAUniformHasItsCentres) {
  auto rv = MakeDerived("ApprBinCen(Uniform(0,1),4)");
  ASSERT_NE(rv, nullptr);
  const Real centres[] = {0.125L, 0.375L, 0.625L, 0.875L};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(rv->IthValue(i), centres[i - 1]);
    EXPECT_NEAR_REAL(rv->PDF(centres[i - 1]), 0.25L, 1e-18L);
  }
  EXPECT_NEAR_REAL(rv->Mean(), 0.5L, 1e-18L);
  EXPECT_NEAR_REAL(rv->Variance(), (1 + 9 + 25 + 49) / 64.0L / 4 - 0.25L, 1e-17L);
}

#ifdef KESTRUM_HAVE_BOOST
// The largest distance to the normal's distribution function on a grid of
// [-3, 3] that avoids the bin edges and centres.
Real MaxCdfError(const std::string& shape, int bins) {
  auto rv = MakeDerived(shape + "(Normal(0,1)," + std::to_string(bins) + ")");
  if (!rv) return 1;
  boost::math::normal_distribution<long double> normal(0, 1);
  Real worst = 0;
  for (int j = 0; j <= 600; ++j) {
    const Real x = -3 + j * 0.01L + 0.0013L;
    worst = std::max(worst, std::fabs(rv->CDF(x) - boost::math::cdf(normal, x)));
  }
  return worst;
}

// Over the normal's range of 40 standard deviations, 100 to 800 bins: each
// doubling divides the error by about 4 for the three continuous shapes
// (error like the square of the bin width) and by about 2 for the steps at
// the bin centres.
TEST(BinApproximations, NormalApproximationsConvergeToTheNormal) {
  struct Case {
    const char* shape;
    Real ratio;  // expected error ratio per doubling
    Real finest;  // error bound with 800 bins
  };
  for (const Case& c : {Case{"ApprHistogram", 4, 5e-4L}, Case{"ApprPolygon", 4, 5e-4L},
                        Case{"ApprFreqPolygon", 4, 5e-4L}, Case{"ApprBinCen", 2, 2e-2L}}) {
    SCOPED_TRACE(c.shape);
    Real previous = MaxCdfError(c.shape, 100);
    for (int bins : {200, 400, 800}) {
      const Real error = MaxCdfError(c.shape, bins);
      const Real ratio = previous / error;
      EXPECT_GT(ratio, c.ratio * 0.7L) << bins << " bins, error " << D(error);
      EXPECT_LT(ratio, c.ratio * 1.4L) << bins << " bins, error " << D(error);
      previous = error;
    }
    EXPECT_LT(previous, c.finest);
  }
}
#endif

// The two-argument form's refusals: a bin count that is not an integer, a
// basis that cannot be made, too few bins, and a wrong argument count.
TEST(BinApproximations, FactoryRefusals) {
  struct Case {
    const char* text;
    std::string lines;
    bool object;  // an uninitialised object is made
  };
  const std::string refused = "   Warning:  Unrecognized or improperly specified distribution family: ";
  const std::vector<Case> cases = {
      {"ApprHistogram(Normal(0,1),2.5)", "Illegal parameter number 2.5\n" + refused + "ApprHistogram\n", false},
      {"ApprPolygon(Normal(0,-1),10)",
       "   Warning:  Trying to initialize Normal distrib. with negative/zero standard deviation.\n"
       "Error initializing ApprPolygon parent distribution Normal(0,-1)\n" + refused + "ApprPolygon\n",
       false},
      {"ApprBinCen(Normal(0,1),1)",
       "   Warning:  ApprBinCen needs at least 2 bins; it was given 1.\n" + refused + "ApprBinCen\n", true},
      {"ApprFreqPolygon(Normal(0,1),10,3)",
       "   Warning:  Need 1 or 2 parameters to initialize bin approximation.\n", false},
      {"Histogram(a,b)", "   Warning:  Wrong number of parameters for Histogram distribution.\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, c.text);
    EXPECT_EQ(console.Output(), c.lines);
    EXPECT_EQ(rv != nullptr, c.object);
    if (rv) {
      EXPECT_FALSE(rv->Initialized);
    }
  }
}

// ---------------------------------------------------------------------------
// Parameters.

TEST(BinParameters, ApproximationsExchangeTheBasissParameters) {
  auto rv = MakeDerived("ApprPolygon(Normal(0,1),400)");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->NParms, 2);
  EXPECT_EQ(rv->FitControl, "RR");
  EXPECT_EQ(rv->ithParm(2), 1);
  // A new sigma recomputes the table over the new range.
  rv->ResetParm(2, 2);
  EXPECT_TRUE(rv->Initialized);
  EXPECT_EQ(rv->Description, "ApprPolygon(Normal(0,2),400)");
  EXPECT_EQ(rv->UpperBound, 40);
  auto fresh = MakeDerived("ApprPolygon(Normal(0,2),400)");
  ASSERT_NE(fresh, nullptr);
  for (Real x : {-3.3L, 0.1L, 2.0L}) EXPECT_EQ(rv->CDF(x), fresh->CDF(x)) << D(x);
  EXPECT_NEAR_REAL(rv->CDF(2), 0.841344746068542948585L, 1e-3L);  // Phi(1)
  // Through the vector, as a fit moves them.
  ParmVector v;
  v.Init(rv->FitControl, true);
  rv->ParmsToVector(v);
  v.Rewind();
  v.ParmValues[1] = 3;  // mu, a plain value
  rv->ParmsFromVector(v);
  EXPECT_EQ(rv->ithParm(1), 3);
  EXPECT_NEAR_REAL(rv->CDF(5), fresh->CDF(2), 1e-15L);
  auto& bins = dynamic_cast<BinGenRV&>(*rv);
  EXPECT_EQ(bins.NBins, 400);

  CapturedConsole console;
  for (int16_t bad : {int16_t(0), int16_t(3)}) {
    LastWarningCode = 0;
    EXPECT_EQ(rv->ithParm(bad), 0);
    EXPECT_EQ(LastWarningCode, 11);
    rv->ResetParm(bad, 9);
    EXPECT_EQ(LastWarningCode, 11);
  }
  EXPECT_EQ(console.Output(), "   Warning:  Tried to retrieve illegal parameter in bins-type RV.\n"
                              "   Warning:  Tried to reset illegal parameter of bins-type RV.\n"
                              "   Warning:  Tried to retrieve illegal parameter in bins-type RV.\n"
                              "   Warning:  Tried to reset illegal parameter of bins-type RV.\n");
  EXPECT_TRUE(rv->Initialized);
  EXPECT_EQ(rv->ithParm(1), 3);
}

TEST(BinParameters, FileFormsHaveNone) {
  BinsFile file(Flat);
  auto rv = MakeDerived("Histogram(" + file.Name() + ")");
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->NParms, 0);
  EXPECT_EQ(rv->FitControl, "");
  CapturedConsole console;
  EXPECT_EQ(rv->ithParm(1), 0);
  rv->ResetParm(1, 2);
  ParmVector v;
  v.Init("", true);
  rv->ParmsToVector(v);
  rv->ParmsFromVector(v);
  EXPECT_EQ(console.Output(), "   Warning:  Tried to retrieve illegal parameter in bins-type RV.\n"
                              "   Warning:  Tried to reset illegal parameter of bins-type RV.\n");
  EXPECT_TRUE(rv->Initialized);
  EXPECT_NEAR_REAL(rv->CDF(1.5L), 0.375L, 1e-18L);
}

// An uninitialised basis leaves the approximation uninitialised, with the
// shape's warning; a borrowed basis outlives the approximation.
TEST(BinParameters, BorrowedAndUninitialisedBases) {
  NormalRV normal;
  for (const bool polygon : {false, true}) {
    std::unique_ptr<BinGenRV> rv;
    if (polygon) rv = std::make_unique<ApprPolygonRV>();
    else rv = std::make_unique<ApprHistogramRV>();
    rv->Basis.Borrow(&normal);
    rv->SetNBins(20);
    CapturedConsole console;
    LastWarningCode = 0;
    rv->ApproximateBasis();
    EXPECT_FALSE(rv->Initialized);
    EXPECT_EQ(rv->Description, "Unknown!");
    EXPECT_EQ(LastWarningCode, polygon ? 11 : 4);
    EXPECT_EQ(console.Output(), polygon ? "   Warning:  Tried to initialize approximation distribution before its basis.\n"
                                        : "   Warning:  Tried to initialize approximation to uninitialized basis distribution.\n");
    normal.Init(1, 2);
    // No bins yet: refused, not a division by zero.
    auto unset = std::make_unique<ApprHistogramRV>();
    unset->Basis.Borrow(&normal);
    console.Clear();
    unset->ApproximateBasis();
    EXPECT_FALSE(unset->Initialized);
    EXPECT_EQ(console.Output(), "   Warning:  Tried to approximate a basis distribution before the number of bins of "
                                "ApprHistogram was set.\n");
    rv->ApproximateBasis();
    EXPECT_TRUE(rv->Initialized);
    EXPECT_NEAR_REAL(rv->CDF(1), 0.5L, 1e-3L);
    rv.reset();
    EXPECT_EQ(normal.Mu, 1);  // still alive: it was only borrowed
    normal.Initialized = false;
  }
}

// A basis without a closed-form distribution function gives its bins by
// integrating its density; one with neither is refused.
TEST(BinParameters, BasesWithoutAClosedFormDistributionFunction) {
  test::PDFOnlyUniform pdfOnly(0, 2);
  ApprBinCenRV rv;
  rv.Basis.Borrow(&pdfOnly);
  rv.SetNBins(4);
  CapturedConsole console;
  rv.ApproximateBasis();
  ASSERT_TRUE(rv.Initialized);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR_REAL(rv.PDF(rv.IthValue(i)), 0.25L, 1e-9L) << i;
  test::InverseOnlyUniform inverseOnly;
  ApprHistogramRV h;
  h.Basis.Borrow(&inverseOnly);
  h.SetNBins(4);
  LastWarningCode = 0;
  h.ApproximateBasis();
  EXPECT_FALSE(h.Initialized);
  EXPECT_EQ(LastWarningCode, 11);
  EXPECT_EQ(console.Output(), "   Warning:  PDF or CDF of basis must be known to compute an approximation.\n");
}

// ---------------------------------------------------------------------------
// Writing and reading back.

TEST(BinsWriteAndRead, TablesComeBackAsTheyWereWritten) {
  for (const std::string spec : {"ApprHistogram(Gamma(3,2),40)", "ApprPolygon(Normal(1,2),50)",
                                 "ApprBinCen(Exponential(1),30)"}) {
    SCOPED_TRACE(spec);
    auto rv = MakeDerived(spec);
    ASSERT_NE(rv, nullptr);
    const std::string name = "/tmp/kestrum-binswrite-" + std::to_string(getpid()) + ".bins";
    {
      CapturedConsole console;
      rv->BinsWrite("!" + name);
      EXPECT_EQ(console.Output(), "Entered BinsWrite with NBins = " + spec.substr(spec.rfind(',') + 1, 2) +
                                      "\nLeft BinsWrite with NBins = " + spec.substr(spec.rfind(',') + 1, 2) + "\n");
    }
    auto back = MakeDerived(spec.substr(0, spec.find('(')) + "(" + name + ")");
    std::remove(name.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Description, rv->Description);  // the basis named on the first line
    EXPECT_EQ(back->NParms, rv->NParms);
    for (Real p : {0.01L, 0.2L, 0.5L, 0.77L, 0.99L}) {
      const Real x = rv->InverseCDF(p);
      EXPECT_NEAR_REAL(back->CDF(x), rv->CDF(x), 1e-17L) << D(x);
      EXPECT_NEAR_REAL(back->PDF(x), rv->PDF(x), 1e-16L * (1 + rv->PDF(x))) << D(x);
    }
  }
  // Without a basis there is no first line.
  BinsFile file(Weights);
  HistogramRV h;
  ASSERT_TRUE(h.ReadBinsFile(file.Name()));
  const std::string name = "/tmp/kestrum-binswrite-h-" + std::to_string(getpid()) + ".bins";
  CapturedConsole console;
  h.BinsWrite("!" + name);
  HistogramRV back;
  EXPECT_TRUE(back.ReadBinsFile(name));
  std::remove(name.c_str());
  EXPECT_NEAR_REAL(back.CDF(2.2L), 0.42L, 1e-18L);
  // Nothing to write yet: a warning, and no file.
  console.Clear();
  PolygonRV empty;
  empty.BinsWrite("!" + name);
  EXPECT_EQ(console.Output(), "Entered BinsWrite with NBins = 0\n"
                              "   Warning:  BinsWrite of Polygon before its table was built: nothing written.\n");
  EXPECT_FALSE(std::ifstream(name).is_open());
}

// ---------------------------------------------------------------------------
// A table filled directly, as the families that collect values do.

TEST(BinsFilledDirectly, ValuesAddedToTheirBins) {
  HistogramRV h;
  h.InitRange(0, 10, 5);
  EXPECT_EQ(h.BinWidth, 2);
  struct Where {
    Real x;
    int16_t bin;
  };
  for (const Where& w : {Where{-0.1L, 0}, Where{0, 1}, Where{1.99L, 1}, Where{2, 2}, Where{9.99L, 5}, Where{10, 5},
                         Where{10.01L, 0}, Where{std::nanl(""), 0}})
    EXPECT_EQ(h.BinOf(w.x), w.bin) << D(w.x);
  h.ClearBins();
  for (Real v : {1.0L, 3.0L, 3.5L, 9.0L}) h.PDFVal[h.BinOf(v)] += 0.25L;
  h.InitFromBinProbs();
  ASSERT_TRUE(h.Initialized);
  EXPECT_NEAR_REAL(h.PDF(3), 0.25L, 1e-18L);   // two values of 0.25 over a width of 2
  EXPECT_NEAR_REAL(h.CDF(4), 0.75L, 1e-18L);
  EXPECT_EQ(h.PDF(5), 0);
  // A smaller table reuses the arrays; a larger one gets new ones, one bin
  // more included (indexes run to NBins + 1).
  h.InitRange(0, 1, 2);
  EXPECT_GE(h.PDFVal.Count(), 3);
  h.InitRange(0, 1, 6);
  EXPECT_GE(h.PDFVal.Count(), 7);
  EXPECT_GE(h.CDFVal.Count(), 7);
  h.InitRange(0, 1, 300);
  EXPECT_GE(h.PDFVal.Count(), 301);
  h.ClearBins();
  CapturedConsole console;
  h.InitFromBinProbs();  // nothing was added
  EXPECT_FALSE(h.Initialized);
  EXPECT_EQ(console.Output(), "   Warning:  Cannot normalize PDF values with negative sum.\n");
  // More bins than the arrays hold stop the run.
  EXPECT_EQ(test::StopCode([&] { h.SetNBins(BinGenRV::MaxBins + 1); }), ExitProgramError);
}

}  // namespace
}  // namespace kestrum
