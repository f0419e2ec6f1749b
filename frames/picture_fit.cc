/*
 * Turns pictures into frames of greys and then into lamp levels. GreyOf takes a colour's luminance
 * through the sRGB curve. A PictureFitter maps each frame axis onto picture coordinates by an
 * offset and a scale chosen by the fit. AddRow adds each picture row's weighted greys into running
 * sums, and Take hands those sums out and clears them. LevelsOf rounds the greys to levels, with
 * an optional ordered or error-diffusion dither.
 */
#include "frames/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace varnolux::frames {
namespace {

// The sRGB decoding of each 8-bit value is computed once when Linear first runs, so no pixel needs
// a pow call.
struct LinearTable {
  std::array<double, 256> values{};
  LinearTable() {
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      values[static_cast<std::size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
  }
};

double Linear(std::uint8_t value) {
  static const LinearTable table;
  return table.values[value];
}

double Encoded(double linear) {
  const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  // The clamp keeps the result within 0 to 255 even when the weighted sum lands a rounding step
  // outside 0 to 1.
  return std::clamp(c, 0.0, 1.0) * 255;
}

bool IsWholeMultiple(std::uint32_t width, std::uint32_t height) {
  // A 36 x 16 picture is 2 by 2 and takes nearest. A 36 x 24 picture is 2 by 3 and does not.
  return width % kColumns == 0 && height % kRows == 0 && width / kColumns == height / kRows;
}

}  // namespace

float GreyOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (red == green && green == blue) return red;  // exact, whatever the rounding of the weights
  return static_cast<float>(Encoded(0.2126 * Linear(red) + 0.7152 * Linear(green) + 0.0722 * Linear(blue)));
}

PictureFitter::PictureFitter(std::uint32_t width, std::uint32_t height, const PictureOptions& options)
    : resample_(
          options.resample.value_or(IsWholeMultiple(width, height) ? Resample::kNearest : Resample::kArea)) {
  const double scaleX = static_cast<double>(kColumns) / width, scaleY = static_cast<double>(kRows) / height;
  double sx = scaleX, sy = scaleY;
  // Contain takes the smaller scale, so the whole picture fits and dark bars fill the rest. Cover
  // takes the larger scale and crops. Stretch keeps each axis's own scale.
  if (options.fit == Fit::kContain) sx = sy = std::min(scaleX, scaleY);
  if (options.fit == Fit::kCover) sx = sy = std::max(scaleX, scaleY);
  // The offset centres the scaled picture. A 36 x 36 picture under contain gets scale 8/36 on both
  // axes, and a width of 8 leaves a column offset of (18 - 8) / 2 = 5 and a row offset of 0.
  columns_ = {(kColumns - width * sx) / 2, sx, width, kColumns};
  rows_ = {(kRows - height * sy) / 2, sy, height, kRows};
}

PictureFitter::Overlap PictureFitter::Covered(const Axis& axis, int target) {
  // With offset 5 and scale 2/9, target 5 spans picture 0 to 4.5, so pixels 0 to 4 are covered.
  const double from = (target - axis.offset) / axis.scale, to = (target + 1 - axis.offset) / axis.scale;
  const double first = std::clamp(std::floor(from), 0.0, static_cast<double>(axis.size));
  const double last = std::clamp(std::ceil(to), 0.0, static_cast<double>(axis.size));
  // When both ends clamp past the picture, the max keeps the range empty rather than reversed.
  return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(std::max(first, last))};
}

// The share of the target pixel's side that the picture pixel covers.
double PictureFitter::Weight(const Axis& axis, int target, std::uint32_t pixel) {
  const double from = (target - axis.offset) / axis.scale, to = (target + 1 - axis.offset) / axis.scale;
  // The overlap in picture pixels times the scale is this pixel's share of the target. In the
  // example above, pixels 0 to 3 each give 2/9 and pixel 4 gives 1/9, which sums to 1.
  const double overlap = std::min<double>(to, pixel + 1.0) - std::max<double>(from, pixel);
  return overlap > 0 ? overlap * axis.scale : 0;
}

// The picture pixel under the target pixel's centre; -1 in a dark bar.
std::int64_t PictureFitter::NearestPixel(const Axis& axis, int target) {
  // Target 5 of that example gives (0.5 / (2/9)) = 2.25, that is pixel 2. Target 4 gives -2.25,
  // which falls in the dark bar.
  const double at = std::floor((target + 0.5 - axis.offset) / axis.scale);
  return at < 0 || at >= axis.size ? -1 : static_cast<std::int64_t>(at);
}

// Only targets with a positive weight are listed, so a change touches just the frame pixels it
// reaches.
std::vector<PictureFitter::Share> PictureFitter::Shares(const Axis& axis, std::uint32_t pixel) const {
  std::vector<Share> shares;
  for (int target = 0; target < axis.targets; ++target) {
    const double weight = resample_ == Resample::kNearest ? (NearestPixel(axis, target) == pixel ? 1.0 : 0.0)
                                                          : Weight(axis, target, pixel);
    if (weight > 0) shares.push_back({target, weight});
  }
  return shares;
}

bool PictureFitter::Wants(std::uint32_t y) const {
  for (int row = 0; row < kRows; ++row) {
    if (resample_ == Resample::kNearest ? NearestPixel(rows_, row) == y : Weight(rows_, row, y) > 0)
      return true;
  }
  return false;
}

void PictureFitter::AddRow(std::uint32_t y, std::span<const float> greys) {
  for (int row = 0; row < kRows; ++row) {
    const double rowWeight =
        resample_ == Resample::kNearest ? (NearestPixel(rows_, row) == y ? 1.0 : 0.0) : Weight(rows_, row, y);
    // Rows that reach no frame row add nothing. A row added twice would be counted twice in sums_.
    if (rowWeight == 0) continue;
    for (int column = 0; column < kColumns; ++column) {
      double sum = 0;
      if (resample_ == Resample::kNearest) {
        const std::int64_t x = NearestPixel(columns_, column);
        // An x of -1 lies in a dark bar and leaves the sum at 0.
        if (x >= 0) sum = greys[static_cast<std::size_t>(x)];
      } else {
        const Overlap covered = Covered(columns_, column);
        for (std::uint32_t x = covered.first; x < covered.last; ++x)
          sum += Weight(columns_, column, x) * greys[x];
      }
      sums_[PixelIndex(column, row)] += static_cast<float>(rowWeight * sum);
    }
  }
}

FrameGreys PictureFitter::Take() {
  // The copy is returned, and sums_ is zeroed for the next picture.
  FrameGreys taken = sums_;
  sums_.fill(0);
  return taken;
}

std::array<std::uint8_t, kPixelBytes> LevelsOf(const FrameGreys& greys, Dither dither) {
  // A 4 x 4 threshold map: every level's greys keep their level, the ones
  // between are spread over the two levels beside them.
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::array<std::uint8_t, kPixelBytes> levels{};
  std::array<double, kPixelBytes> values{};
  // This scales 0 to 255 onto 0 to kLevels - 1.
  for (std::size_t i = 0; i < kPixelBytes; ++i) values[i] = greys[i] * (kLevels - 1) / 255.0;
  auto quantized = [](double value) {
    return static_cast<std::uint8_t>(std::clamp<double>(std::floor(value + 0.5), 0, kBrightestLevel));
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t at = PixelIndex(column, row);
      const double value = values[at];
      if (dither == Dither::kOrdered) {
        // The thresholds run from 1/32 to 31/32, so a value exactly on a level stays there. A
        // value of 2.5 becomes 3 in the eight cells whose map entry is 8 or more.
        const double threshold = (kBayer[row % 4][column % 4] + 0.5) / 16;
        levels[at] =
            static_cast<std::uint8_t>(std::clamp<double>(std::floor(value + threshold), 0, kBrightestLevel));
        continue;
      }
      levels[at] = quantized(value);
      if (dither != Dither::kDiffusion) continue;
      // Floyd–Steinberg: the rounding error goes to neighbours not yet visited. Rows only grow, so
      // only the row end and the column edges need checking, and quantized clamps any value pushed
      // out of range.
      const double error = value - levels[at];
      auto spread = [&](int c, int r, double share) {
        if (c >= 0 && c < kColumns && r < kRows) values[PixelIndex(c, r)] += error * share;
      };
      spread(column + 1, row, 7.0 / 16);
      spread(column - 1, row + 1, 3.0 / 16);
      spread(column, row + 1, 5.0 / 16);
      spread(column + 1, row + 1, 1.0 / 16);
    }
  }
  return levels;
}

}  // namespace varnolux::frames
