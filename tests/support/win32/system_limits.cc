// Windows: the tests that ask have what they need.
#include "tests/support/system_limits.h"

namespace varnolux::test_support {

std::string WhySystemCannot(SystemAbility) { return {}; }

}  // namespace varnolux::test_support
