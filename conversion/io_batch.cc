/*
 * Keeps the run's I/O batch size, which starts at the default.
 */
#include "conversion/io_batch.h"

#include <algorithm>

namespace varnolux {
namespace {
std::size_t batchSize = kDefaultIoBatchSize;
}

std::size_t IoBatchSize() { return batchSize; }

// Zero becomes 1, one byte per call.
void SetIoBatchSize(std::size_t bytes) { batchSize = std::max<std::size_t>(bytes, 1); }

}  // namespace varnolux
