#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "conversion/frame_layout.h"
#include "frames/picture_options.h"

namespace varnolux::frames {

/// The grey of an sRGB colour, 0 to 255: its luminance, worked out in linear
/// light and encoded again, so that a grey colour keeps its own value.
float GreyOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

/// The 144 greys of one frame (0 to 255), stored as a frame's pixels are.
using FrameGreys = std::array<float, kPixelBytes>;

/// Fits a picture of width x height to 18 x 8 pixels, one row of the picture
/// at a time, so that no picture is held whole. A row holds each pixel's grey
/// already darkened by its transparency: what is not covered is dark.
class PictureFitter {
 public:
  PictureFitter(std::uint32_t width, std::uint32_t height, const PictureOptions& options);

  /// Row y of the picture (rows in any order, each once), width greys.
  void AddRow(std::uint32_t y, std::span<const float> greys);
  /// Whether any column of row y is looked at: rows that are not may be skipped.
  bool Wants(std::uint32_t y) const;
  /// The frame, once every row wanted is in; the fitter is then ready for
  /// the next picture of the same size.
  FrameGreys Take();

  Resample resample() const { return resample_; }

  /// What a picture row (or column) adds to each target row (or column) it
  /// reaches: a frame pixel is the sum over picture pixels of grey times row
  /// share times column share, as AddRow sums it. For a picture that changes
  /// a few pixels at a time, whose frame is kept up to date by the changes.
  struct Share {
    int target;
    double weight;
  };
  std::vector<Share> RowShares(std::uint32_t y) const { return Shares(rows_, y); }
  std::vector<Share> ColumnShares(std::uint32_t x) const { return Shares(columns_, x); }

 private:
  // Where target pixel t's span begins in picture coordinates along one axis,
  // and how much of a target pixel one picture pixel is.
  struct Axis {
    double offset = 0, scale = 1;  // target = offset + picture * scale
    std::uint32_t size = 0;        // of the picture
    int targets = 0;
  };
  struct Overlap {
    std::uint32_t first = 0, last = 0;  // picture pixels [first, last)
  };
  static Overlap Covered(const Axis& axis, int target);
  static double Weight(const Axis& axis, int target, std::uint32_t pixel);
  static std::int64_t NearestPixel(const Axis& axis, int target);
  std::vector<Share> Shares(const Axis& axis, std::uint32_t pixel) const;

  Axis columns_, rows_;
  Resample resample_;
  FrameGreys sums_{};
};

/// The levels 0 to 7 of a frame's greys: round(7 * grey / 255), or dithered.
std::array<std::uint8_t, kPixelBytes> LevelsOf(const FrameGreys& greys, Dither dither);

}  // namespace varnolux::frames
