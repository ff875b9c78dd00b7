// The shared list of specification texts: one entry per registered family,
// read by the conformance test and by both sweeps. A family registered
// without an entry fails them, so a new family (elementary or derived) is
// covered by adding its entry to SpecificationList.cpp and nothing else.
//
// An entry, in the order of the fields below:
//   family      the registered name
//   count, parmNames, codes
//               its registration row: parameter count, parameter names
//               ("A,B"), argument kinds as registered without the padding
//               U's ("RR")
//   letters     the default fit-control letters of a new object
//   examples    specification texts as a user types them, each with its
//               parameter values in order (ithParm 1..count) and the
//               description Init writes; a derived family's texts nest
//               their components' texts ("Truncated(Normal(0,1),-1,2)")
//               and list the components' parameters first. The first
//               example is the one the sweep uses. An example may give one
//               legal new value per parameter (resets): each ResetParm must
//               then change that parameter alone.
//   refusals    code-4 refusals: a text that fails one of Init's checks and
//               the family's own console lines (before the registry's
//               "Unrecognized ..." line)
//   factoryRefusals
//               texts the factory refuses before any object is made, with
//               the whole console text: a wrong count says so alone
//               (Count(...)); an argument the factory checks itself adds the
//               registry's "Unrecognized ..." line (ValueRefused(...))
//   sweep       tolerances of the distribution-function sweep (see Sweep)
//   fit         the fit sweep's row (see Fit)
//   access      how the family answers an illegal parameter index (Access)
//   note        optional: a console note the family writes when its examples
//               are made (every other console text is a failure)
//
// Texts that need a file (List, the bin families) are written by
// ListSpecification() and TestFile().
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/Real.hpp"

namespace kestrum::test {

struct Example {
  std::string text;
  std::vector<Real> parms;  // ithParm 1..count (empty: not compared)
  std::string description;
  std::vector<Real> resets;  // optional: one legal new value per parameter
};

struct Refusal {
  std::string text;
  std::string lines;  // the family's own console lines, each ending in "\n"
};

struct FactoryRefusal {
  std::string text;
  std::string lines;  // the whole console text, each line ending in "\n"
};

// The distribution-function sweep. Tolerances follow the algorithm each
// family's functions use, never machine epsilon.
struct Sweep {
  Real roundTrip;  // |CDF(InverseCDF(p)) - p|, from the accuracy of the quantile used
  Real density;    // relative, density against the central difference of CDF
  Real moments;    // relative, closed-form moments against the generic integrals
  int draws;       // size of the fixed-seed sample
  // The generic integrals of the density do not reach the integration
  // precision (a density with a jump, or a generic density differenced from a
  // distribution function whose series stops on a relative test): they warn
  // with code 8, and their values are still compared.
  bool roughIntegrals = false;
  // The family has no moments (it refuses them with code 7): the moment and
  // sample checks do not apply.
  bool noMoments = false;
};

// The fit sweep: the four fits of a sample drawn from truth, started at start.
struct Fit {
  std::string truth;       // the distribution the sample is drawn from
  std::string start;       // the distribution the fits start from
  std::string fitControl;  // the letters a user gives with it
  int n;                   // sample size
  int moments;             // observed moments given to the moment fit: mean, variance, 3, 4
  int32_t limit;           // evaluation limit of each search
  // Criteria whose estimates are checked: L likelihood, M moments,
  // P percentiles, C chi-square. The others run and must end cleanly.
  std::string checked;
  Real band;  // |estimate - truth| <= band * |truth| (band itself for a truth of 0)
};

// How an illegal parameter index is answered.
enum class Access {
  Indexed,  // code 11, "Tried to retrieve illegal parameter in <family>" / "... reset ... of <family>"
  None,     // the base object's: no parameters to read or set
  Own,      // the family's own rules and wording (a derived family handing indexes
            // to a component, say), tested with the family
};

struct Specification {
  std::string family;
  int16_t count;
  std::string parmNames;
  std::string codes;
  std::string letters;
  std::vector<Example> examples;
  std::vector<Refusal> refusals;
  std::vector<FactoryRefusal> factoryRefusals;
  Sweep sweep;
  Fit fit;
  Access access = Access::Indexed;
  std::string note = {};
};

// Every entry, in registration order.
const std::vector<Specification>& Specifications();

// The entry of a registered family, or nullptr.
const Specification* FindSpecification(const std::string& family);

// A List specification reading a probability file written for the tests
// (removed when the test program ends).
std::string ListSpecification();

// A file of the given contents written for the tests (removed when the test
// program ends); the same contents give the same file.
std::string TestFile(const std::string& contents);

// Test listings show an entry by its first example and a fit row by the
// text of its truth.
void PrintTo(const Specification& s, std::ostream* os);
void PrintTo(const Fit& f, std::ostream* os);

// "   Warning:  text\n", as a warning line reads on the console.
std::string WarningText(const std::string& text);

// The registry's line after a refused creation of family.
std::string RefusedText(const std::string& family);

// A text made into a test-name identifier: letters and digits kept, every
// other run of characters one underscore.
std::string IdentifierOf(const std::string& text);

}  // namespace kestrum::test
