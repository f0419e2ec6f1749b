#pragma once

// The row turning of the SSE2 kernel, which the wider kernels share: their
// wider steps pay only in the block scan.

#include <cstddef>
#include <cstdint>

namespace varnolux::kernels {

bool StoreBlmRowsSse2(const char* first, std::size_t stride, std::uint8_t* pixels);
bool StoreBmlRowsSse2(const char* const* texts, std::uint8_t depth, std::uint8_t* pixels);

}  // namespace varnolux::kernels
