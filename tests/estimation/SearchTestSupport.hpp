// A search object whose error is a plain function of the point, recording
// every point at which the error was evaluated.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "estimation/SimplexObj.hpp"

namespace kestrum::test {

class FunctionSearch : public SimplexObj {
 public:
  using Fn = std::function<Real(const std::vector<Real>&)>;

  FunctionSearch(Fn fn, std::initializer_list<Real> start) : fn_(std::move(fn)) {
    NFree = static_cast<int16_t>(start.size());
    int i = 1;
    for (Real v : start) X[i++] = v;
  }

  Real Error() override {
    std::vector<Real> p(X.begin() + 1, X.begin() + 1 + NFree);
    Real e = fn_(p);
    calls.push_back(p);
    errors.push_back(e);
    return e;
  }

  std::vector<Real> Final() const { return std::vector<Real>(X.begin() + 1, X.begin() + 1 + NFree); }

  std::vector<std::vector<Real>> calls;  // every evaluated point, in order
  std::vector<Real> errors;              // the error returned at each

 private:
  Fn fn_;
};

// (x1 - 1)^2 + (x2 - 2)^2 + offset.
inline FunctionSearch::Fn Bowl(Real offset = 0) {
  return [offset](const std::vector<Real>& p) {
    return (p[0] - 1) * (p[0] - 1) + (p[1] - 2) * (p[1] - 2) + offset;
  };
}

}  // namespace kestrum::test
