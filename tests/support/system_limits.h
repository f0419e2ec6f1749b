#pragma once

// What a test needs of the system that some systems lack: each answer is
// empty where the system has it, else the reason to skip. (One
// implementation per system.)

#include <string>

namespace varnolux::test_support {

enum class SystemAbility {
  kFifosAndSockets,  // named pipes that block, and Unix sockets
  kNamesOfAnyBytes,  // file names that are not UTF-8
  kLongNameError,    // ENAMETOOLONG for a name over the system's limit
  kThreads,          // a second thread in the process
};

/// Empty when the system can; otherwise why it cannot.
std::string WhySystemCannot(SystemAbility ability);

}  // namespace varnolux::test_support
