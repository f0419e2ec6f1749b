// Calls that emscripten's C library declares and does not have: they fail as
// a system without them would, so that the tests using them skip and say why.
#include <sys/mount.h>

#include <cerrno>

extern "C" {

int mount(const char*, const char*, const char*, unsigned long, const void*) {
  errno = ENOSYS;
  return -1;
}

int umount2(const char*, int) {
  errno = ENOSYS;
  return -1;
}

}  // extern "C"
