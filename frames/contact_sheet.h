#pragma once

#include <cstdint>
#include <vector>

#include "frames/lamp_picture.h"

namespace varnolux::frames {

/// Where the frames of a contact sheet go: a grid of frames, row after row,
/// with a gap around each frame.
struct SheetLayout {
  /// columns 0 picks about a square grid.
  SheetLayout(const LampPainter& lamps, std::uint64_t frames, std::uint64_t columns);

  std::uint64_t frames, columns, rows, gap;
  std::uint64_t width, height;  // in pixels
};

/// The sheet's picture, reading the frames in order from the reader as the
/// rows of the picture reach them: one row of frames in memory at a time.
class SheetPainter final : public RowPainter {
 public:
  SheetPainter(const LampPainter& lamps, const SheetLayout& layout, FrameReader& reader);
  void Paint(int y, std::span<std::uint8_t> row) override;

 private:
  const LampPainter& lamps_;
  const SheetLayout& layout_;
  FrameReader& reader_;
  std::vector<FrameRecord> gridRow_;
  std::uint64_t loadedGridRow_ = UINT64_MAX;
};

}  // namespace varnolux::frames
