// Writes the data files of the examples into the folder given as the only
// argument. The numbers are reproducible: the standard Mersenne Twister
// (whose output the C++ standard fixes) with fixed seeds, turned into normal
// values by the Box-Muller transformation written out here, and rounded to
// one decimal when written.
//
//   rt.dat            300 response times in ms, lognormal: exp(6 + 0.3 z)
//   participants.dat  5 participants, 60 response times each, one per line;
//                     participant k has exp(5.8 + 0.05 k + 0.25 z)
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

class NormalSource {
 public:
  explicit NormalSource(unsigned seed) : engine_(seed) {}
  double Next() {
    if (haveSpare_) {
      haveSpare_ = false;
      return spare_;
    }
    const double u1 = Uniform(), u2 = Uniform();
    const double r = std::sqrt(-2 * std::log(u1));
    const double a = 2 * 3.14159265358979323846 * u2;
    spare_ = r * std::sin(a);
    haveSpare_ = true;
    return r * std::cos(a);
  }

 private:
  double Uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }
  std::mt19937 engine_;
  double spare_ = 0;
  bool haveSpare_ = false;
};

bool Write(const std::string& name, const std::string& text) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

std::string Fixed1(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", x);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  std::string rt;
  NormalSource z(20240601u);
  for (int i = 0; i < 300; ++i) rt.append(Fixed1(std::exp(6 + 0.3 * z.Next()))).append("\n");
  std::string participants;
  NormalSource w(20240602u);
  for (int k = 1; k <= 5; ++k) {
    for (int i = 0; i < 60; ++i) {
      if (i > 0) participants.append(" ");
      participants.append(Fixed1(std::exp(5.8 + 0.05 * k + 0.25 * w.Next())));
    }
    participants += "\n";
  }
  if (!Write(dir + "rt.dat", rt) || !Write(dir + "participants.dat", participants)) {
    std::fprintf(stderr, "could not write the example data into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
