#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varnolux::frames {

/// The font's height: the display's rows.
inline constexpr int kGlyphRows = 8;
/// The dark columns of the glyph that joins two lines of a text into one running line.
inline constexpr int kLineGapColumns = 6;

/// A glyph of the font: its columns, left to right, bit r of a column lit in row r.
struct Glyph {
  char32_t character;
  std::vector<std::uint8_t> columns;
};

/// A glyph's place in the font, one byte, so that a long text costs a byte a character.
using GlyphNumber = std::uint8_t;
/// The box drawn for a character the font has not.
extern const GlyphNumber kBoxGlyph;
/// The dark glyph that stands between two lines.
extern const GlyphNumber kLineGapGlyph;

/// The glyph of a character; nullopt when the font has none.
std::optional<GlyphNumber> FindGlyph(char32_t character);
const Glyph& GlyphAt(GlyphNumber number);
/// Every glyph of a character, in the order drawn (the box and the line gap left out).
std::span<const Glyph> FontGlyphs();

}  // namespace varnolux::frames
