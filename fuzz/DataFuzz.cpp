// Data files: the input is the file, and its first byte picks how it is
// read: scores, percentiles or bins in the plain, column and RPT layouts
// (through the fit commands of a small parameters file and then every
// further data set), a probability file of the List family, or a seeds file
// of either generator.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.hpp"
#include "app/Commands.hpp"
#include "app/DataInput.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "random/RNG.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;

namespace {

// Parameters files that read d.dat; the column and RPT layouts of
// percentiles and bins take their levels and edges from the file head.
const char* const kReaders[] = {
    "MLEFIT d.dat\n",
    "COLUMNFORMAT\nMLEFIT d.dat\n",
    "RPTFORMAT\nMLEFIT d.dat\n",
    "MOMENTFIT d.dat\n",
    "PCTILEFIT d.dat\n",
    "COLUMNFORMAT\nPCTILES 0.1 0.5 0.9\nPCTILEFIT 3 d.dat\n",
    "RPTFORMAT\nPCTILES 0.25 0.75\nPCTILEFIT 2 d.dat\n",
    "CHISQFIT d.dat\n",
    "COLUMNFORMAT\nBINEDGES 0 1 2 3\nCHISQFIT 3 d.dat\n",
    "RPTFORMAT\nBINEDGES -1 0 1\nCHISQFIT 2 d.dat\n",
};
constexpr int kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

void ReadThroughParameters(int which) {
  fuzz::WriteScratchFile("p.rsp", kReaders[which]);
  RunArguments({"@p"});
  for (int i = 0; i < 100000 && !DataSet.EndOfData && DataSet.DataFile.IsOpen(); ++i)
    ReadNextDataSet();
}

void ReadProbabilities() {
  std::unique_ptr<GenericRV> rv;
  if (!MakeDistributionOK(rv, "List(d.dat)") || !rv) return;
  (void)rv->Mean();
  (void)rv->Variance();
  (void)rv->CDF(0);
  (void)rv->InverseCDF(0.5L);
}

void ReadSeeds(RNG& generator) {
  generator.ReadSeed("d.dat");
  for (int i = 0; i < 4; ++i) (void)generator.RealRNG();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int which = data[0] % (kReaderCount + 3);
  fuzz::WriteScratchFile("d.dat", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  fuzz::InputTimer timer;
  fuzz::ResetForInput();
  try {
    if (which < kReaderCount)
      ReadThroughParameters(which);
    else if (which == kReaderCount)
      ReadProbabilities();
    else if (which == kReaderCount + 1)
      ReadSeeds(TheMersenne());
    else
      ReadSeeds(TheLinearCongruential());
  } catch (const RunStop&) {
  }
  DataSet.DataFile.Close();
  return 0;
}
