#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace varnolux::frames {

/// How a picture is fitted to the 18 x 8 pixels of the display.
enum class Fit { kContain, kCover, kStretch };
enum class Resample { kNearest, kArea };
enum class Dither { kNone, kOrdered, kDiffusion };

/// The longest a still picture or text is shown, in milliseconds.
inline constexpr std::uint32_t kMaxStillMilliseconds = 3600000;

/// How a picture becomes frames.
struct PictureOptions {
  Fit fit = Fit::kContain;
  /// Unset: nearest for a picture that is a whole multiple of 18 x 8, area otherwise.
  std::optional<Resample> resample;
  Dither dither = Dither::kNone;
  bool invert = false;
  /// How long a still picture is shown.
  std::uint32_t stillMilliseconds = 1000;
  /// The largest screen of a GIF, in pixels: its canvas is held whole, twice
  /// at most (2 bytes a pixel), so this bounds the memory a GIF takes.
  std::uint64_t maxCanvasPixels = std::uint64_t{1} << 22;
  /// The longest side of a picture (an interlaced PNG is held whole, within
  /// maxCanvasPixels as well).
  std::uint32_t maxSide = 16384;
  /// Told of a picture that is read all the same though not all of it is there.
  std::function<void(std::string_view)> warn;
};

}  // namespace varnolux::frames
