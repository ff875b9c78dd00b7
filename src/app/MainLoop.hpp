// The kestrum program: banner, start-up defaults, the argument walk, the
// reports and the fitting of every distribution to every data set.
#pragma once
#include <string>
#include <vector>

namespace kestrum {

// Start-up defaults of the application: settings, distribution list, search
// descriptors, data arrays. Tests call it to reset the run-wide state.
void ResetApplication();

// Runs the program on its arguments (without the program name) and returns
// the exit code. Fatal stops arrive here as RunStop and give their code.
int RunKestrum(const std::vector<std::string>& args);

}  // namespace kestrum
