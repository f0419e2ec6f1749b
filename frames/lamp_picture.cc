/*
 * Paints frames as round lamps, using indices into one fixed palette. The constructor measures how
 * much of each pixel of a lamp's square a disc covers and stores it as an edge step from 0 to
 * kEdgeSteps. Palette puts the background at 0 and the sheet gap at 1, then kEdgeSteps shades for
 * each level. PaintRow turns a pixel's step into its level's shade by counting back from
 * CentreIndex.
 */
#include "frames/lamp_picture.h"

#include <algorithm>
#include <cmath>

namespace varnolux::frames {
namespace {

// Lamps fill this share of their square's width, leaving a dark rim.
constexpr double kLampDiameter = 0.84;
// Samples per pixel side when the edge coverage is measured.
constexpr int kSamples = 4;

// A linear mix, rounded to nearest: step 0 gives from and kEdgeSteps gives to; for a = 0, b = 200
// and step 1, (0 * 3 + 200 + 2) / 4 = 50.
Rgb Blend(Rgb from, Rgb to, int step) {
  auto mix = [&](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(
        (a * (LampPainter::kEdgeSteps - step) + b * step + LampPainter::kEdgeSteps / 2) /
        LampPainter::kEdgeSteps);
  };
  return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

}  // namespace

LampPainter::LampPainter(int scale) : scale_(std::clamp(scale, kMinScale, kMaxScale)) {
  // Every pixel starts fully lit, which is what leaves lamps of scales below 4 square.
  cell_.assign(static_cast<std::size_t>(scale_ * scale_), kEdgeSteps);
  if (scale_ < 4) return;  // too small to be round
  const double centre = scale_ / 2.0, radius = kLampDiameter * scale_ / 2.0;
  for (int y = 0; y < scale_; ++y) {
    for (int x = 0; x < scale_; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // kSamples x kSamples points at the centres of a grid within the pixel, measured from
          // the square's centre.
          const double dx = x + (sx + 0.5) / kSamples - centre, dy = y + (sy + 0.5) / kSamples - centre;
          inside += dx * dx + dy * dy <= radius * radius;
        }
      }
      // Coverage is rounded to a step: 10 of 16 samples inside gives (40 + 8) / 16 = 3.
      cell_[static_cast<std::size_t>(y * scale_ + x)] =
          static_cast<std::uint8_t>((inside * kEdgeSteps + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
}

std::vector<Rgb> LampPainter::Palette() {
  std::vector<Rgb> palette{kBackground, kSheetGap};
  for (int level = 0; level <= kBrightestLevel; ++level) {
    for (int step = 1; step <= kEdgeSteps; ++step)
      palette.push_back(Blend(kBackground, LampColour(static_cast<std::uint8_t>(level)), step));
  }
  // The rest, up to 64 entries, is filled with the background colour.
  palette.resize(64, kBackground);
  return palette;
}

std::uint8_t LampPainter::CentreIndex(std::uint8_t pixel) {
  const int level = std::min<int>(pixel, kBrightestLevel);
  // Level l's shades sit at indices 2 + 4l to 2 + 4l + 3, the last one fully lit; level 1 gives 9,
  // and a byte above the brightest level takes the brightest's centre.
  return static_cast<std::uint8_t>(2 + level * kEdgeSteps + kEdgeSteps - 1);
}

void LampPainter::PaintRow(const FrameRecord& record, int y, std::span<std::uint8_t> row) const {
  const int lampRow = y / scale_;
  // y % scale_ picks the row within the lamp's square; row must hold kColumns * scale_ entries.
  const std::uint8_t* cellRow = cell_.data() + (y % scale_) * scale_;
  std::size_t x = 0;
  for (int column = 0; column < kColumns; ++column) {
    const std::uint8_t centre = CentreIndex(record.Pixel(column, lampRow));
    for (int i = 0; i < scale_; ++i, ++x) {
      const std::uint8_t step = cellRow[i];
      // Step s maps to centre - (4 - s), so 4 is the centre and 1 the faintest shade; step 0 is
      // the plain background rather than a shade.
      row[x] = step == 0 ? kBackgroundIndex : static_cast<std::uint8_t>(centre - (kEdgeSteps - step));
    }
  }
}

}  // namespace varnolux::frames
