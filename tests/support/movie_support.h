#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "tests/support/test_support.h"

namespace varnolux::test_support {

/// Sets the I/O batch size of the test run settings for the lifetime of this
/// object, so that a test can make lines straddle the blocks that the input
/// is read in.
class ScopedIoBatchSize {
 public:
  explicit ScopedIoBatchSize(std::size_t bytes);
  ~ScopedIoBatchSize();
  ScopedIoBatchSize(const ScopedIoBatchSize&) = delete;
  ScopedIoBatchSize& operator=(const ScopedIoBatchSize&) = delete;

 private:
  std::size_t previous_;
};

/// Writes the movie text to a file of its own and converts it alone into a
/// fresh frame file: the frame file's bytes and the failure.
ConversionOutcome ConvertMovie(MovieConverter convert, std::string_view movie);

/// Converts the movie with one system call per byte and at larger block
/// sizes, and expects the same frame file and failure every time.
void ExpectSameAtEveryBatchSize(MovieConverter convert, std::string_view movie);

/// A movie of up to 60 lines drawn from the given ones, mostly ended by LF,
/// sometimes by CR LF, CR or nothing; one movie in four has one failing
/// line somewhere.
std::string RandomMovie(std::mt19937& random, std::span<const std::string> lines,
                        std::span<const std::string> failingLines);

/// How many descriptors the process has open, or -1 where it cannot tell.
int OpenDescriptorCount();

/// The pixel values of one frame, row by row as a movie gives them.
using PixelRows = std::array<std::array<std::uint8_t, 18>, 8>;

/// A frame record from its tick count and its rows, turned column by column.
Bytes FrameOfRows(std::uint16_t ticks, const PixelRows& rows);

/// Rows written as digits, one character per pixel value ("7" is 7).
PixelRows DigitRows(const std::array<std::string_view, 8>& rows);

}  // namespace varnolux::test_support
