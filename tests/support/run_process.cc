/*
 * Runs a program to its end by waiting on a StartedProcess; the short form fills only program,
 * arguments and folder, leaving every other field at its default.
 */
#include "tests/support/run_process.h"

namespace varnolux::test_support {

ProcessResult RunProcess(const ProcessStart& start) { return StartedProcess(start).Wait(); }

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder) {
  ProcessStart start;
  start.program = program;
  start.arguments = arguments;
  start.workingFolder = workingFolder;
  return RunProcess(start);
}

}  // namespace varnolux::test_support
