// Calls that emscripten's C library declares and does not have: they fail as
// a system without them would, so that the tests using them skip and say why.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

// Never reached: no child can be started here, fork fails first.
pid_t wait4(pid_t, int*, int, struct rusage*) {
  errno = ECHILD;
  return -1;
}

}  // extern "C"
