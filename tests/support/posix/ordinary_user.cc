/*
 * As root, switches the calling thread's file-system user id to kNobody until destruction puts
 * back 0.
 */
#include <sys/fsuid.h>
#include <unistd.h>

#include "tests/support/ordinary_user.h"

namespace varnolux::test_support {
namespace {
constexpr uid_t kNobody = 65534;
}

AsOrdinaryUser::AsOrdinaryUser() {
  if (::geteuid() != 0) return;
  ::setfsuid(kNobody);
  // setfsuid returns the previous id, so this repeat shows whether the first call took.
  active_ = ::setfsuid(kNobody) == static_cast<int>(kNobody);  // returns the current one
}

AsOrdinaryUser::~AsOrdinaryUser() {
  if (active_) ::setfsuid(0);
}

bool AsOrdinaryUser::Active() const { return active_ || ::geteuid() != 0; }

}  // namespace varnolux::test_support
