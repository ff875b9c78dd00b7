// The run-wide settings that the commands set and the main loop reads, and
// the table of candidate distributions.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "support/Real.hpp"

namespace kestrum {

// Fit kinds chosen by the fit commands.
enum FitKindCode : int { NoFit = 0, MomentsFitKind = 1, LikelihoodFitKind = 2,
                         PercentilesFitKind = 3, ChiSquareFitKind = 4 };

struct RunSettingsRecord {
  std::string OutputBaseName = "Kestrum";
  bool BaseNameAutomatic = true;  // cleared by OUTFILE
  std::string CommentMarker = "*";
  std::string Title;
  bool TextOutput = true;
  bool TabOutput = false;
  bool HtmlOutput = false;  // HTMLOUTPUT: the HTML report with figures
  int FitKind = NoFit;
  bool SingleDataSet = true;  // cleared by COLUMNFORMAT and RPTFORMAT
  bool ColumnLayout = false;
  bool RptLayout = false;
  bool BinsCarryTotal = false;  // RPT bins lines start with the total N
  Real MissingValue = -999999.9999L;
  bool GofBinsEqualInP = true;  // goodness-of-fit bins equal in probability
  int16_t CountWid = 10, CountDP = 3;
  int16_t ScoreWid = 8, ScoreDP = 4;
  int16_t ParmWid = 8, ParmDP = 3;
  int16_t ErrorWid = 10, ErrorDP = 4;
  int16_t ProbWid = 10, ProbDP = 6;
  bool AppendToOutput = false;  // APPENDFILE
  // Seed-file commands are accepted and recorded only.
  std::string SeedStartFile, SeedSaveStartFile, SeedSaveEndFile;
  bool SaveEverySeed = false;
  // Precision and search settings; they are also handed to the units that own
  // them as soon as they are given, so objects created afterwards copy them.
  Real IntegralPrecision = 1e-07L;
  Real InversePrecisionP = 1e-07L;
  Real InversePrecisionX = 0.001L;
  Real SimplexStartingStep = 0.02L;
  Real MinStepSize = 1e-08L;
  int32_t SimplexMaxIteration = 1000000;
  // Threads the fits run on (THREADS); 0 until given, when KESTRUM_THREADS
  // or the machine's cores decide.
  int Threads = 0;
  // Outputs a command asks for; without them the reports are the plain ones.
  bool Comparison = false;             // COMPARISON: a table of the candidates per data set
  bool StandardErrors = false;         // STANDARDERRORS: after the best parameters
  int32_t BootstrapReplications = 0;   // BOOTSTRAP B: B replications (0: none)
  bool BootstrapSeedGiven = false;     // BOOTSTRAP B SEED: the seed given
  uint32_t BootstrapSeed = 0;          // given, or drawn from the run's generator at the start
  bool CsvOutput = false;              // CSVOUTPUT: BASE.csv
  // The data counts (moments, observations, percentiles, bins) live in
  // DataSet, which the readers and the main loop share.
};

extern RunSettingsRecord RunSettings;

// Largest number of candidate distributions.
inline constexpr int MaxDistributions = 5;
// Most replications BOOTSTRAP takes.
inline constexpr int32_t MaxBootstrapReplications = 100000;
// Longest fit-control text kept.
inline constexpr std::size_t MaxFitControlLength = 100;

struct DistributionEntry {
  std::string Spec;            // specification text, parsed at every fit
  std::string FitControlText;  // one letter per parameter; empty = family default
};

struct DistributionListRecord {
  int Count = 0;
  std::array<DistributionEntry, MaxDistributions + 1> Entries{};  // 1-based
};

extern DistributionListRecord DistributionList;

// Start-up defaults of the application: settings, distribution list, data
// counts. Also gives tests one way to reset them.
void ResetRunSettings();

}  // namespace kestrum
