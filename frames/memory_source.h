#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "frames/byte_source.h"

namespace varnolux::frames {

/// Bytes held in memory, handed out at most maxRead at a time (as a pipe might).
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes, std::size_t maxRead = SIZE_MAX)
      : bytes_(bytes), maxRead_(std::max<std::size_t>(maxRead, 1)) {}

  std::size_t Read(std::span<std::uint8_t> into) override {
    const std::size_t n = std::min({into.size(), bytes_.size() - position_, maxRead_});
    if (n > 0) std::memcpy(into.data(), bytes_.data() + position_, n);
    position_ += n;
    return n;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t maxRead_;
  std::size_t position_ = 0;
};

/// Everything a source holds, read to its end.
inline std::vector<std::uint8_t> ReadAll(ByteSource& source) {
  std::vector<std::uint8_t> all;
  std::vector<std::uint8_t> block(1 << 16);
  while (const std::size_t got = source.Read(block))
    all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
  return all;
}

}  // namespace varnolux::frames
