#pragma once
// The program's command-line arguments as bytes, one implementation per platform.
#include <string>
#include <vector>

namespace varnolux {

/// The arguments after the program's name, as UTF-8 bytes on Windows (read
/// from the wide command line, whatever the code page) and as given elsewhere.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace varnolux
