#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace varnolux::testing {

/// Root may read and write any file, so a test of permissions takes, for
/// the lifetime of this object, the file system rights of an ordinary user
/// on the calling thread. Without root it changes nothing.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() != 0) return;
    ::setfsuid(kNobody);
    active_ = ::setfsuid(kNobody) == static_cast<int>(kNobody);  // returns the current one
  }
  ~AsOrdinaryUser() {
    if (active_) ::setfsuid(0);
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  /// Whether permissions now hold for this thread.
  bool Active() const { return active_ || ::geteuid() != 0; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool active_ = false;
};

}  // namespace varnolux::testing
