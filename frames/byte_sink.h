#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace varnolux::frames {

/// Where a writer's bytes go: a file, standard output, memory. Put never
/// throws, since the picture libraries call it from C: the first failure is
/// kept, and Check tells it, whatever did the writing.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// False once a write has failed; nothing more is written then.
  virtual bool Put(std::span<const std::uint8_t> bytes) noexcept = 0;
  bool Put(std::string_view text) noexcept {
    return Put(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  /// Throws FileError with the reason when a write has failed.
  virtual void Check() const = 0;
};

}  // namespace varnolux::frames
