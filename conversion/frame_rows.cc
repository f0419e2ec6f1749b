#include "conversion/frame_rows.h"

namespace varnolux {

// The rows arrive one after another, but the frame record is column by
// column: the staged rows are turned round once per frame.
void FrameRows::CopyTo(FrameBuffer& frame) const {
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) frame.At(column, row) = At(row)[static_cast<std::size_t>(column)];
  }
}

}  // namespace varnolux
