// Parameters files: the input is a parameters file, walked command by
// command as the program walks it before any fit. The scratch directory
// holds a small data file of each kind for the commands that name one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "app/Commands.hpp"
#include "app/DataInput.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  fuzz::WriteScratchFile("s.dat", "1.5\n2.5\n0.5\n3\n");
  fuzz::WriteScratchFile("c.dat", "1 2\n3 4\n\n5 6\n");
  fuzz::WriteScratchFile("b.dat", "0\n1 5\n2 3\n4 2\n");
  fuzz::WriteScratchFile("q.dat", "0.2 0.5\n0.8 2\n");
  fuzz::WriteScratchFile("r.dat", "* head\nHEADER\nA0 1 2\n*\nB0 3 4\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratchFile("p.rsp", std::string(reinterpret_cast<const char*>(data), size));
  fuzz::InputTimer timer;
  fuzz::ResetForInput();
  try {
    RunArguments({"@p"});
  } catch (const RunStop&) {
  }
  DataSet.DataFile.Close();
  return 0;
}
