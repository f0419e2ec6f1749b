#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/frame_rows.h"
#include "conversion/pixel_rules.h"

// The rules of a BLM line, as the converter and its fast path both need them.
namespace varnolux {

/// The characters of a duration that the rules read after its '@'.
inline constexpr std::size_t kBlmDurationLength = 200;

/// A frame line's duration: its text parsed, after a-z are upper-cased for
/// the failure's message.
std::int32_t ParseBlmDuration(std::string_view text);

/// A line of a BLM movie as a reader gives it to the rule: passed over, as
/// its first byte is neither '@' nor blank; a plain frame line whose
/// duration the reader has read; or any other line, for the rule to read.
struct BlmLine {
  enum Kind { kPassedOver, kPlainFrame, kOther };
  Kind kind = kOther;
  std::int32_t duration = 0;  // of a plain frame line
  std::string_view text;      // of another line
};

/// Decodes the pixels of one row line (characters 1 to 18) into that row of
/// the frame's rows; a shorter line leaves its last columns dark. Inline, as
/// the rule calls it for every row it reads.
inline void StoreBlmRow(std::string_view text, int row, FrameRows& rows) {
  FrameRows::Row& pixels = rows.At(row);
  for (std::size_t column = 0; column < std::size_t{kColumns}; ++column)
    pixels[column] = column < text.size() ? BlmPixel(text[column]) : 0;
}

}  // namespace varnolux
