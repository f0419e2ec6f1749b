#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "conversion/frame_layout.h"
#include "frames/byte_source.h"
#include "frames/font.h"
#include "frames/picture_movie.h"

namespace varnolux::frames {

/// The slowest step of a moving text, in milliseconds, and the widest gap of its loop.
inline constexpr std::uint32_t kMaxStepMilliseconds = 60000;
inline constexpr std::uint32_t kMaxLoopGap = 100000;

/// How a text moves on the display and how it is lit.
struct TextMotion {
  /// How long the text stays before it moves one column on.
  std::uint32_t stepMilliseconds = 60;
  /// Unset: the text comes in from the dark and leaves into it. Set: the
  /// movie is one turn of a loop, this many dark columns from its end to its start.
  std::optional<std::uint32_t> loopGap;
  /// Instead: each line, centred and still, for stillMilliseconds.
  bool still = false;
  std::uint32_t stillMilliseconds = 1000;
  /// The lit pixels' level, the dark ones 0; the other way round when inverted.
  std::uint8_t level = kBrightestLevel;
  bool invert = false;
};

/// The dark columns between the end of a text and its start again without
/// --loop-gap: with as many as the display is wide but one, the text has
/// left before it comes in again, so the plain movie is one turn of this loop.
inline constexpr std::uint32_t kPlainGap = kColumns - 1;

/// A text made into frame records one at a time, so that a text of any length
/// costs the memory of one frame besides its glyphs. Moving, frame 0 shows
/// the text's first column in the display's last one; each frame after it
/// shows the text one column further to the left, until the frame that shows
/// its last column in the first one. The ticks of each frame are those of
/// stepMilliseconds with the rounding carried (TickCarry).
class TextMovie {
 public:
  /// Throws FileError: a text of no character; still, a line wider than the display.
  TextMovie(std::vector<GlyphNumber> glyphs, const TextMotion& motion);
  TextMovie(const TextMovie&) = delete;  // its strip reads its glyphs
  TextMovie& operator=(const TextMovie&) = delete;

  /// Writes the next frame record; false after the last.
  bool Next(std::span<std::uint8_t, kRecordBytes> record);

  /// The columns of the text, the dark ones between its letters included.
  std::uint64_t Width() const { return width_; }

 private:
  // The columns of the text, then the gap, and the text again.
  class Strip {
   public:
    Strip(const std::vector<GlyphNumber>& glyphs, std::uint64_t gap) : glyphs_(glyphs), gap_(gap) {}
    std::uint8_t Next();

   private:
    const std::vector<GlyphNumber>& glyphs_;
    std::uint64_t gap_, gapLeft_ = 0;
    std::size_t glyph_ = 0, column_ = 0;
  };

  bool NextStill();
  void Write(std::span<std::uint8_t, kRecordBytes> record, std::uint64_t ticks) const;

  std::vector<GlyphNumber> glyphs_;
  TextMotion motion_;
  std::uint64_t width_ = 0;
  std::uint64_t period_ = 0, framesLeft_ = 0;  // moving: the text and the gap
  std::optional<Strip> strip_;
  std::array<std::uint8_t, kColumns> shown_{};  // a column a byte, bit r row r
  std::size_t nextLine_ = 0;                    // still: the first glyph of the next line
  std::uint64_t ticksLeft_ = 0;                 // of the frame shown, in records of kMaxMovieTicks
  TickCarry carry_;
};

/// The frame records of a TextMovie as bytes, made as they are read.
class TextMovieSource final : public ByteSource {
 public:
  explicit TextMovieSource(std::vector<GlyphNumber> glyphs, const TextMotion& motion)
      : movie_(std::move(glyphs), motion) {}
  std::size_t Read(std::span<std::uint8_t> bytes) override;

 private:
  TextMovie movie_;
  std::array<std::uint8_t, kRecordBytes> record_{};
  std::size_t given_ = kRecordBytes;
  bool ended_ = false;
};

}  // namespace varnolux::frames
