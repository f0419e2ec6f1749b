#pragma once

#include <cstddef>

namespace varnolux {

/// How many bytes one read of a movie asks for and one write of the frame
/// file may carry, unless a run is told otherwise. 1 gives one system call
/// per byte, which every result must match exactly; tests run the whole
/// suite both ways.
inline constexpr std::size_t kDefaultIoBatchSize = 256 * 1024;

}  // namespace varnolux
