/*
 * Counts the entries of /proc/self/fd, or gives -1 where that folder cannot be read.
 */
#include <filesystem>
#include <iterator>

#include "tests/support/movie_support.h"

namespace varnolux::test_support {

int OpenDescriptorCount() {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc/self/fd", error);
  if (error) return -1;
  return static_cast<int>(std::distance(entries, std::filesystem::directory_iterator()));
}

}  // namespace varnolux::test_support
