/*
 * Copies each argument after the program's name as given; with none the list is empty.
 */
#include "platform/program_arguments.h"

namespace varnolux {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace varnolux
