/*
 * Turns UTF-8 text, read in 64 KiB blocks from a ByteSource, into glyph numbers. Utf8Decoder
 * checks and builds each character byte by byte and hands it to Layout with its start offset.
 * Layout merges line ends, drops a leading byte-order mark, turns tabs into spaces and puts a
 * line-gap glyph between lines. A character the font lacks becomes a box glyph, and missing is
 * told of it once. A malformed byte throws a FileError giving its offset.
 */
#include "frames/text_glyphs.h"

#include <cstdio>
#include <set>

#include "frames/file_error.h"

namespace varnolux::frames {
namespace {

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// Turns characters into glyphs as they come: lines, tabs, the mark at the start.
class Layout {
 public:
  explicit Layout(const std::function<void(char32_t)>& missing) : missing_(missing) {}

  void Add(char32_t character, std::uint64_t offset) {
    // CR LF counts as one line end: an LF straight after a CR is dropped.
    if (character == U'\n' && afterCarriageReturn_) {
      afterCarriageReturn_ = false;
      return;
    }
    afterCarriageReturn_ = character == U'\r';
    if (character == U'\n' || character == U'\r') {
      lineEnded_ = true;
      return;
    }
    // U+FEFF is skipped only at offset 0, as a byte-order mark; anywhere else it is looked up like
    // any other character.
    if (character == 0xFEFF && offset == 0) return;
    if (character == U'\t') character = U' ';
    // Line ends in a row give a single gap, and line ends before the first glyph give none.
    if (lineEnded_ && !glyphs_.empty()) glyphs_.push_back(kLineGapGlyph);
    lineEnded_ = false;
    const std::optional<GlyphNumber> glyph = FindGlyph(character);
    // told_ limits the warning to once per character: three missing 'é' give one call and three
    // boxes.
    if (!glyph && told_.insert(character).second) missing_(character);
    glyphs_.push_back(glyph.value_or(kBoxGlyph));
  }

  std::vector<GlyphNumber>& glyphs() { return glyphs_; }

 private:
  // Only a reference is kept, so the function passed in must outlive the Layout, as
  // ReadTextGlyphs' parameter does.
  const std::function<void(char32_t)>& missing_;
  std::vector<GlyphNumber> glyphs_;
  std::set<char32_t> told_;
  bool afterCarriageReturn_ = false, lineEnded_ = false;
};

// UTF-8 a byte at a time, so that a character may span two reads.
class Utf8Decoder {
 public:
  explicit Utf8Decoder(Layout& layout) : layout_(layout) {}

  void Take(std::uint8_t byte, std::uint64_t offset) {
    if (left_ > 0) {
      // Every continuation byte must have the form 10xxxxxx.
      if ((byte & 0xC0) != 0x80) Refuse();
      // Each continuation adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
      character_ = character_ << 6 | (byte & 0x3F);
      if (--left_ > 0) return;
      // Overlong forms, the surrogates and beyond U+10FFFF are no characters.
      if (character_ < smallest_ || (character_ >= 0xD800 && character_ <= 0xDFFF) || character_ > 0x10FFFF)
        Refuse();
      layout_.Add(character_, start_);
      return;
    }
    start_ = offset;
    lead_ = byte;
    if (byte < 0x80) {
      layout_.Add(byte, offset);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      // smallest is the least value a sequence of this length may encode, which lets the check
      // above reject overlongs such as E0 80 80 (0 < 0x800).
      Begin(byte & 0x1F, 1, 0x80);
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      Begin(byte & 0x0F, 2, 0x800);
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      Begin(byte & 0x07, 3, 0x10000);
    } else {
      Refuse();
    }
  }

  // A text that ends inside a character is refused.
  void End() const {
    if (left_ > 0) Refuse();
  }

 private:
  void Begin(char32_t bits, int left, char32_t smallest) {
    character_ = bits;
    left_ = left;
    smallest_ = smallest;
  }

  [[noreturn]] void Refuse() const {
    // lead_ and start_ point at the first byte of the bad character, not at the continuation byte
    // that failed.
    throw FileError("is not UTF-8 text (byte " + Hex(lead_) + " at offset " + std::to_string(start_) + ")");
  }

  Layout& layout_;
  char32_t character_ = 0, smallest_ = 0;
  int left_ = 0;
  std::uint8_t lead_ = 0;
  std::uint64_t start_ = 0;
};

}  // namespace

std::vector<GlyphNumber> ReadTextGlyphs(ByteSource& source, const std::function<void(char32_t)>& missing,
                                        std::uint64_t maxBytes) {
  Layout layout(missing);
  Utf8Decoder decoder(layout);
  std::vector<std::uint8_t> block(1 << 16);
  std::uint64_t offset = 0;
  while (const std::size_t got = source.Read(block)) {
    // Written as maxBytes - offset so the sum cannot overflow; offset never passes maxBytes. The
    // message gives the limit in whole MiB via >> 20.
    if (got > maxBytes - offset)
      throw FileError("is a text of more than " + std::to_string(maxBytes >> 20) +
                      " MiB, longer than one movie takes");
    // offset + i is the byte's place in the whole text, across block boundaries.
    for (std::size_t i = 0; i < got; ++i) decoder.Take(block[i], offset + i);
    offset += got;
  }
  decoder.End();
  return std::move(layout.glyphs());
}

std::string Utf8Of(char32_t character) {
  std::string text;
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | character >> 6);
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += static_cast<char>(0xE0 | character >> 12);
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | character >> 18);
    text += static_cast<char>(0x80 | (character >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
  return text;
}

std::string MissingGlyphWarning(char32_t character) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
  const std::string shown = control ? "\\u" + std::string(code + 2) : Utf8Of(character);
  return "the font has no '" + shown + "' (" + code + "): drawn as a box";
}

}  // namespace varnolux::frames
