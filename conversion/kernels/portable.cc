// The block scan and the row turning in plain C++, byte by byte: what every
// processor without a kernel of its own runs, and the measure of the others.
#include <cstddef>

#include "conversion/frame_layout.h"
#include "conversion/kernels/block_scan.h"
#include "conversion/kernels/kernels.h"
#include "conversion/movie_bytes.h"
#include "conversion/pixel_rules.h"

namespace varnolux::kernels {
namespace {

template <bool kUpperCase>
bool ScanInBytes(std::span<char> block, std::uint64_t* lineFeeds) {
  return ScanInGroups<kUpperCase>(block, lineFeeds,
                                  [](char* group) { return ScanBytes<kUpperCase>(group, 64); });
}

bool StoreBlmRows(const char* first, std::size_t stride, std::uint8_t* pixels) {
  for (int row = 0; row < kRows; ++row) {
    const char* const text = first + static_cast<std::size_t>(row) * stride;
    if (IsBlank(text[0]) || IsBlank(text[kColumns - 1])) return false;
    for (int column = 0; column < kColumns; ++column)
      pixels[PixelIndex(column, row)] = BlmPixel(text[column]);
  }
  return true;
}

bool StoreBmlRows(const char* const* texts, std::uint8_t depth, std::uint8_t* pixels) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const auto character = static_cast<unsigned char>(texts[row][column]);
      if (character < '0' || character > '?') return false;
      pixels[PixelIndex(column, row)] = BmlPixel(character, depth);
    }
  }
  return true;
}

}  // namespace

const Kernels kPortableKernels{Kernel::kPortable, ScanInBytes<true>, ScanInBytes<false>, StoreBlmRows,
                               StoreBmlRows};

}  // namespace varnolux::kernels
