#pragma once

#include <vector>

#include "frames/lamp_picture.h"

namespace varnolux::frames {

/// A frame as plain squares of scale x scale pixels, each in the grey of its
/// level (255 * level / 7, rounded), which reads back as the same level. A
/// byte above 7 is drawn as 7.
class PixelPainter final : public RowPainter {
 public:
  PixelPainter(int scale, const FrameRecord& record) : scale_(scale), record_(record) {}
  void Paint(int y, std::span<std::uint8_t> row) override;

  /// The eight greys, palette index = level.
  static std::vector<Rgb> Palette();

 private:
  int scale_;
  const FrameRecord& record_;
};

}  // namespace varnolux::frames
