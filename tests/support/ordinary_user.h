#pragma once

namespace varnolux::test_support {

/// Root may read and write any file, so a test of permissions takes, for
/// the lifetime of this object, the file system rights of an ordinary user
/// on the calling thread. Without root it changes nothing. (One
/// implementation per platform; on Windows there is no user to take.)
class AsOrdinaryUser {
 public:
  AsOrdinaryUser();
  ~AsOrdinaryUser();
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  /// Whether permissions now hold for this thread.
  bool Active() const;

 private:
  bool active_ = false;
};

}  // namespace varnolux::test_support
