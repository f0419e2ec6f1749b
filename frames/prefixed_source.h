#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "frames/byte_source.h"

namespace varnolux::frames {

/// A source whose first bytes have been looked at to tell what it holds:
/// they are handed out again before the rest, so the file is read once.
class PrefixedSource final : public ByteSource {
 public:
  static constexpr std::size_t kMaxLook = 16;

  explicit PrefixedSource(ByteSource& source) : source_(source) {}

  /// The first bytes (up to count, fewer at the end of a short file).
  std::span<const std::uint8_t> Look(std::size_t count) {
    count = std::min(count, kMaxLook);
    while (held_ < count && !ended_) {
      const std::size_t got = source_.Read(std::span(head_).subspan(held_, count - held_));
      if (got == 0) ended_ = true;
      held_ += got;
    }
    return std::span(head_).first(std::min(held_, count));
  }

  std::size_t Read(std::span<std::uint8_t> bytes) override {
    if (given_ < held_) {
      const std::size_t n = std::min(bytes.size(), held_ - given_);
      std::memcpy(bytes.data(), head_.data() + given_, n);
      given_ += n;
      return n;
    }
    return ended_ ? 0 : source_.Read(bytes);
  }

 private:
  ByteSource& source_;
  std::array<std::uint8_t, kMaxLook> head_{};
  std::size_t held_ = 0, given_ = 0;
  bool ended_ = false;
};

}  // namespace varnolux::frames
