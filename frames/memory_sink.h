#pragma once

#include <new>
#include <string>

#include "conversion/errors.h"
#include "frames/byte_sink.h"
#include "frames/file_error.h"

namespace varnolux::frames {

/// A writer's bytes held in memory, for a face with no files of its own to
/// put a movie in; only running out of memory fails.
class MemorySink final : public ByteSink {
 public:
  using ByteSink::Put;
  bool Put(std::span<const std::uint8_t> bytes) noexcept override {
    if (full_) return false;
    try {
      bytes_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } catch (const std::bad_alloc&) {
      full_ = true;
    }
    return !full_;
  }
  void Check() const override {
    if (full_) throw FileError(std::string(kOutOfMemoryMessage));
  }
  /// Everything put, once Check has passed.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  bool full_ = false;
};

}  // namespace varnolux::frames
