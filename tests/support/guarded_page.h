#pragma once

#include <cstddef>

namespace varnolux::test_support {

/// One page of memory between two that the process may not touch: a read of
/// the byte before Bytes() or of the byte at Bytes() + Size() ends the
/// process, so a test can show that code reads only the bytes it is given.
class GuardedPage {
 public:
  GuardedPage();
  ~GuardedPage();
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  char* Bytes() const { return bytes_; }
  std::size_t Size() const { return size_; }

 private:
  char* region_ = nullptr;  // the three pages
  std::size_t size_ = 0;
  char* bytes_ = nullptr;
};

}  // namespace varnolux::test_support
