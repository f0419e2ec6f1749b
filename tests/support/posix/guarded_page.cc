/*
 * Maps three pages with no access and opens the middle one for reading and writing, so touching a
 * byte just before or after it faults. The destructor unmaps all three.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/guarded_page.h"

namespace varnolux::test_support {

GuardedPage::GuardedPage() : size_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
  void* const region = ::mmap(nullptr, 3 * size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) throw std::runtime_error("no memory for a guarded page");
  region_ = static_cast<char*>(region);
  bytes_ = region_ + size_;
  if (::mprotect(bytes_, size_, PROT_READ | PROT_WRITE) != 0) {
    ::munmap(region_, 3 * size_);
    throw std::runtime_error("a guarded page cannot be opened");
  }
}

GuardedPage::~GuardedPage() { ::munmap(region_, 3 * size_); }

}  // namespace varnolux::test_support
