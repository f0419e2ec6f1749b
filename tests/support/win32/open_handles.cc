#include <windows.h>

#include "tests/support/movie_support.h"

namespace varnolux::test_support {

// Every kernel handle of the process counts, files among them. Wine keeps
// that count without the file handles, so there it cannot tell.
int OpenDescriptorCount() {
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return -1;
  DWORD count = 0;
  if (!GetProcessHandleCount(GetCurrentProcess(), &count)) return -1;
  return static_cast<int>(count);
}

}  // namespace varnolux::test_support
