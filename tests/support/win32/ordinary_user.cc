#include "tests/support/ordinary_user.h"

namespace varnolux::test_support {

// A thread cannot take another user's rights for a moment here, and whether
// the read-only attribute holds depends on who runs the tests (wine running
// as root ignores it): permissions are never promised.
AsOrdinaryUser::AsOrdinaryUser() = default;
AsOrdinaryUser::~AsOrdinaryUser() = default;
bool AsOrdinaryUser::Active() const { return false; }

}  // namespace varnolux::test_support
