#include "platform/wrong_usage.h"

#include <cstdio>
#include <string>

namespace varnolux {

int WrongUsage(std::string_view program, std::string_view message, std::string_view command) {
  // Each line in one write, so that lines of programs sharing the stream never mix.
  const std::string what = std::string(program) + ": " + std::string(message) + "\n";
  const std::string help = "Try '" + std::string(program) + " " + std::string(command) +
                           (command.empty() ? "" : " ") + "--help' for more information.\n";
  std::fwrite(what.data(), 1, what.size(), stderr);
  std::fwrite(help.data(), 1, help.size(), stderr);
  return kWrongUsageStatus;
}

}  // namespace varnolux
