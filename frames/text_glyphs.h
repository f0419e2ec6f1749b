#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frames/byte_source.h"
#include "frames/font.h"

namespace varnolux::frames {

/// The longest text taken: the text is held, a byte a character, while its
/// frames are made one at a time.
inline constexpr std::uint64_t kMaxTextBytes = std::uint64_t{16} << 20;

/// Reads a UTF-8 text to its end and gives its glyphs. Its lines follow one
/// another as one running line, joined by kLineGapGlyph (empty lines and line
/// ends at the end add nothing; CR LF, LF and a lone CR each end a line); a tab
/// is a space; a byte-order mark at the start is left out. A character the
/// font has not becomes kBoxGlyph, and missing is called once for it, when it
/// is first met. Throws FileError for bytes that are not UTF-8 (naming the
/// first byte of the character that is not, and its offset) and for a text
/// longer than maxBytes.
std::vector<GlyphNumber> ReadTextGlyphs(ByteSource& source, const std::function<void(char32_t)>& missing,
                                        std::uint64_t maxBytes = kMaxTextBytes);

/// A character as UTF-8.
std::string Utf8Of(char32_t character);

/// The warning for a character the font has not: "the font has no 'é' (U+00E9):
/// drawn as a box", a control character shown escaped so that it cannot act on
/// a terminal.
std::string MissingGlyphWarning(char32_t character);

}  // namespace varnolux::frames
