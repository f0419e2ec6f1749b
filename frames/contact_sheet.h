#pragma once

#include <cstdint>
#include <span>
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

/// The most frames a contact sheet shows: all of them are held in memory
/// (about 17 MB), since the sheet's size must be known before its first row
/// and an input is read only once.
inline constexpr std::uint64_t kSheetMaxFrames = 100000;

/// The sheet's picture of the frames, in order.
class SheetPainter final : public RowPainter {
 public:
  SheetPainter(const LampPainter& lamps, const SheetLayout& layout, std::span<const FrameRecord> frames);
  void Paint(int y, std::span<std::uint8_t> row) override;

 private:
  const LampPainter& lamps_;
  const SheetLayout& layout_;
  std::span<const FrameRecord> frames_;
};

}  // namespace varnolux::frames
