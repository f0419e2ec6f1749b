#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace varnolux::frames {

/// Where the bytes of a frame file come from: a file, standard input, memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to bytes.size() bytes; 0 only at the end. Throws FileError.
  virtual std::size_t Read(std::span<std::uint8_t> bytes) = 0;
};

}  // namespace varnolux::frames
