#include "conversion/frame_rows.h"

#if defined(__SSE2__)
#include "conversion/turn_rows_sse2.h"
#endif

namespace varnolux {
namespace {

#if defined(__SSE2__)
constexpr int kVectorColumns = kColumns;
#else
constexpr int kVectorColumns = 0;
#endif

}  // namespace

// The rows arrive one after another, but the frame record is column by
// column: the staged rows are transposed once per frame.
void FrameRows::CopyTo(FrameBuffer& frame) const {
#if defined(__SSE2__)
  turn_rows::StoreColumns(
      [this](int row, int first) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At(row).data() + first));
      },
      [](int, __m128i pixels) { return pixels; }, frame.pixels.data());
#endif
  for (int column = kVectorColumns; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) frame.At(column, row) = At(row)[static_cast<std::size_t>(column)];
  }
}

}  // namespace varnolux
