#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>

namespace varnolux {

/// Room for bytes that a read or a write of the system takes or gives, made
/// on a page boundary. Some processors copy between the kernel and a buffer
/// that begins a few bytes past a 64-byte boundary at a fraction of their
/// speed (6.5 x slower reads were measured at 8 or 16 bytes past a page
/// start, where the C library puts large blocks), so every buffer handed to
/// the system is made here. Its bytes are left uninitialised.
template <typename Byte>
class PageAlignedBuffer {
 public:
  static constexpr std::size_t kAlignment = 4096;

  PageAlignedBuffer() = default;
  explicit PageAlignedBuffer(std::size_t size)
      : bytes_(static_cast<Byte*>(::operator new (size == 0 ? 1 : size, std::align_val_t{kAlignment}))),
        size_(size) {}

  Byte* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::span<Byte> span() const { return {bytes_.get(), size_}; }

 private:
  struct Release {
    void operator()(Byte* bytes) const { ::operator delete (bytes, std::align_val_t{kAlignment}); }
  };
  std::unique_ptr<Byte, Release> bytes_;
  std::size_t size_ = 0;
};

}  // namespace varnolux
