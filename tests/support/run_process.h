#pragma once

#include <string>
#include <vector>

namespace varnolux::test_support {

struct ProcessResult {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
};

/// Runs a program with the arguments (bytes, passed unchanged) in the
/// working folder, standard input empty, and gathers what it printed.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder);

}  // namespace varnolux::test_support
