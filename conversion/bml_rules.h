#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "conversion/frame.h"
#include "conversion/pixel_rules.h"

// The rules of a BML line, as the converter and its fast path both need them.
namespace varnolux {

/// The longest value text of an attribute that the rules read.
inline constexpr std::size_t kBmlValueLength = 200;

/// The tags of the lines a BML movie is read by, as a trimmed line begins
/// with them; every other line is passed over. No line begins with two.
enum class BmlTag { kNone, kRow, kFrame, kBlm };
inline constexpr std::string_view kRowTag = "<ROW>";

inline BmlTag TagOf(std::string_view line) {
  // Rows, the most lines, are tried first.
  if (line.starts_with(kRowTag)) return BmlTag::kRow;
  if (line.starts_with("<FRAME")) return BmlTag::kFrame;
  if (line.starts_with("<BLM")) return BmlTag::kBlm;
  return BmlTag::kNone;
}

/// The value text of an attribute (name with its '=') in a line: from the
/// second character after '=' up to the first '"' within 200 characters,
/// empty when there is none. No value when the line lacks the name.
std::optional<std::string_view> AttributeValue(std::string_view line, std::string_view name);

/// The pixel bytes of all 256 row characters at one depth, each given by
/// BmlPixel. Made once when a movie sets its depth, so that a row costs one
/// look-up per pixel.
class BmlPixelTable {
 public:
  // Inline: every movie makes one at its start.
  explicit BmlPixelTable(std::uint8_t depth) : depth_(depth) {
    for (std::size_t character = 0; character < pixels_.size(); ++character)
      pixels_[character] = BmlPixel(static_cast<unsigned char>(character), depth);
  }

  std::uint8_t Depth() const { return depth_; }
  std::uint8_t operator[](unsigned char character) const { return pixels_[character]; }

 private:
  std::uint8_t depth_;
  std::array<std::uint8_t, 256> pixels_;
};

/// Stores the pixels of one row text (the trimmed text after <ROW>; its
/// first 18 characters count, missing ones are 0) in the frame, by the pixel
/// table of the current depth.
void StoreBmlRow(std::string_view text, int row, const BmlPixelTable& pixels, FrameBuffer& frame);

}  // namespace varnolux
