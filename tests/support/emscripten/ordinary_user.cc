// WebAssembly under node: the files are node's, and node's process keeps
// its user; there is no other to take, so permission tests skip.
#include "tests/support/ordinary_user.h"

namespace varnolux::test_support {

AsOrdinaryUser::AsOrdinaryUser() = default;
AsOrdinaryUser::~AsOrdinaryUser() = default;
bool AsOrdinaryUser::Active() const { return active_; }

}  // namespace varnolux::test_support
