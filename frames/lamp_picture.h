#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frames/frame_reader.h"
#include "frames/palette.h"

namespace varnolux::frames {

/// Draws rows of an indexed picture; the GIF and PNG writers ask for one
/// row at a time, so that no picture is ever held whole.
class RowPainter {
 public:
  virtual ~RowPainter() = default;
  /// Fills row (of width entries) with the palette indices of picture row y.
  virtual void Paint(int y, std::span<std::uint8_t> row) = 0;
};

/// A frame as round lamps of scale x scale pixels on a dark background,
/// their edges blended into it. Lamps of fewer than 4 pixels are squares.
class LampPainter {
 public:
  static constexpr int kMinScale = 1, kMaxScale = 256, kDefaultScale = 16;
  /// Shades of a lamp's edge, from just touched to fully lit.
  static constexpr int kEdgeSteps = 4;
  static constexpr std::uint8_t kBackgroundIndex = 0, kSheetGapIndex = 1;

  explicit LampPainter(int scale);

  int scale() const { return scale_; }
  int Width() const { return kColumns * scale_; }
  int Height() const { return kRows * scale_; }

  /// The palette the indices refer to: the background, the sheet's gaps and
  /// the edge steps of every level, padded to 64 colours (a power of 2, as GIF needs).
  static std::vector<Rgb> Palette();
  /// The index of a lamp's fully lit centre for a pixel byte.
  static std::uint8_t CentreIndex(std::uint8_t pixel);

  /// Row y (0 to Height() - 1) of the frame, Width() indices from row.
  void PaintRow(const FrameRecord& record, int y, std::span<std::uint8_t> row) const;

 private:
  int scale_;
  std::vector<std::uint8_t> cell_;  // edge step of every pixel of one lamp's square
};

/// One frame as a whole picture.
class FramePainter final : public RowPainter {
 public:
  FramePainter(const LampPainter& lamps, const FrameRecord& record) : lamps_(lamps), record_(record) {}
  void Paint(int y, std::span<std::uint8_t> row) override { lamps_.PaintRow(record_, y, row); }

 private:
  const LampPainter& lamps_;
  const FrameRecord& record_;
};

}  // namespace varnolux::frames
