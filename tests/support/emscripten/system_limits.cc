// WebAssembly under node: the files are node's, reached through emscripten's
// NODERAWFS, and the build has no threads.
#include "tests/support/system_limits.h"

namespace varnolux::test_support {

std::string WhySystemCannot(SystemAbility ability) {
  switch (ability) {
    case SystemAbility::kFifosAndSockets:
      return "node's files under WebAssembly have no blocking named pipes and no Unix sockets";
    case SystemAbility::kNamesOfAnyBytes:
      return "node's files under WebAssembly take names as UTF-8 text: other bytes become U+FFFD";
    case SystemAbility::kLongNameError:
      return "node's files under WebAssembly report a name over the limit as missing, not as too long";
    case SystemAbility::kThreads:
      return "this WebAssembly build has no threads";
  }
  return {};
}

}  // namespace varnolux::test_support
