/*
 * Gives one read-write page with an inaccessible page on each side, so a read or write just past
 * either end faults at once.
 */
#include <windows.h>

#include <stdexcept>

#include "tests/support/guarded_page.h"

namespace varnolux::test_support {

GuardedPage::GuardedPage() {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  size_ = system.dwPageSize;
  void* const region = VirtualAlloc(nullptr, 3 * size_, MEM_RESERVE, PAGE_NOACCESS);
  if (region == nullptr) throw std::runtime_error("no memory for a guarded page");
  region_ = static_cast<char*>(region);
  bytes_ = region_ + size_;
  // On a failed commit the reservation is released before throwing.
  if (VirtualAlloc(bytes_, size_, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    VirtualFree(region_, 0, MEM_RELEASE);
    throw std::runtime_error("a guarded page cannot be opened");
  }
}

GuardedPage::~GuardedPage() { VirtualFree(region_, 0, MEM_RELEASE); }

}  // namespace varnolux::test_support
