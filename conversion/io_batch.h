#pragma once

#include <cstddef>

namespace varnolux {

/// How many bytes one read of a movie asks for and one write of the frame
/// file may carry. 1 gives one system call per byte, which every result
/// must match exactly; tests run the whole suite both ways.
std::size_t IoBatchSize();
void SetIoBatchSize(std::size_t bytes);

inline constexpr std::size_t kDefaultIoBatchSize = 256 * 1024;

}  // namespace varnolux
