#pragma once

// The row turning of the AVX2 kernel, which the AVX-512BW kernel shares.

#include <cstddef>
#include <cstdint>

namespace varnolux::kernels {

bool StoreBlmRowsAvx2(const char* first, std::size_t stride, std::uint8_t* pixels);
bool StoreBmlRowsAvx2(const char* const* texts, std::uint8_t depth, std::uint8_t* pixels);

}  // namespace varnolux::kernels
