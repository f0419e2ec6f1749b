#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "conversion/bml_rules.h"
#include "conversion/fast/line_feed_pattern.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/kernels/kernels.h"
#include "conversion/output_file.h"

namespace varnolux {

/// The duration of a frame line of the usual form, `<FRAME DURATION="`, one
/// to nine digits and '"', read in one pass; none for any other, which the
/// rules then read. The line is a trimmed line that begins with <FRAME.
std::optional<std::int32_t> PlainFrameDuration(std::string_view line);

/// Reads the eight lines after a BML frame tag in one step, when they lie in
/// the block at hand, the block holds no CR but before an LF, and each is a
/// plain row line: at most 15 blanks, "<ROW>", and 18 characters whose first
/// and last are not blank, then anything. Their row texts are then exactly
/// the first 18 characters of the row texts that eight ReadMovieLine calls
/// would give, and the one end test that could reach the system, after the
/// last LF, is made as they would make it. Returns false, having read
/// nothing, when one of the eight is not such a line; the lines are then
/// read one by one. The texts are valid until the file is read again.
bool TakeBmlRows(InputFile& input, std::array<const char*, kRows>& texts);

/// TakeBmlRows, the pixels stored by the table into the frame file: straight
/// into its batch where it has room.
bool TakeBmlRowsIntoFrameFile(InputFile& input, const BmlPixelTable& pixels, OutputFile& output);

/// Stores the pixels of eight row texts of 18 characters, the kPixelBytes
/// pixel bytes of a frame record, as StoreBmlRow does row by row in a frame.
/// Rows of the characters '0' to '?' (the digits and the six after them) are
/// scaled sixteen pixels at a step.
/// Returns whether no text begins or ends, at its 18th character, with a
/// blank, as a plain row's does; the pixels are stored either way.
bool StoreBmlRows(const std::array<const char*, kRows>& texts, const BmlPixelTable& pixels,
                  std::uint8_t* record, const Kernels& kernels = KernelsOf(WidestKernel()));

/// Up to 32 bytes that a line must begin with, compared eight at a step: in
/// two words for up to 16 bytes and four for up to 32, the last word ending
/// where the pattern ends, over bytes that the words before compare as well;
/// a pattern of fewer than 8 is compared in its first word twice, the bytes
/// after it masked away. No byte after the pattern is read but then.
struct BytePattern {
  static constexpr std::size_t kLongest = 32;
  std::array<char, kLongest> bytes{};
  std::size_t length = 0;
  std::array<std::size_t, 4> offsets{};     // of each word from the line's start
  std::array<std::uint64_t, 4> expected{};  // its bytes
  std::array<std::uint64_t, 4> masks{};     // those of its bytes that count
  /// Whether it takes four words.
  bool Long() const { return length > 16; }
};

/// The lines of a usual BML frame, learnt from one frame and tried first on
/// the next, as the frames of a movie mostly share them: the frame tag
/// `<FRAME DURATION="digits">` after a fixed front of blanks, eight row lines
/// of one length that begin alike up to their row text, and perhaps one line
/// after them that the converter passes over (most often `</FRAME>`), the
/// same bytes each time. The number of digits may change from frame to frame.
struct BmlFrameShape {
  static constexpr std::size_t kLongest = 512;  // of the rows and the line after them

  std::size_t digits = 0;       // from the tag line's start, its front of blanks and the tag, to its digits
  std::size_t afterDigits = 2;  // bytes of the tag line after its digits: '"', '>', and CR in a CR LF file
  std::size_t rowStride = 0;    // bytes of a row line with its LF
  std::size_t toText = 0;       // from a row line's start to its row text
  std::size_t lineAfter = 0;    // bytes of the line after the rows with its LF, or 0 for none
  std::size_t length = 0;       // of the rows and that line; 0 for no shape yet
  std::size_t lines = 0;        // of a frame, its tag line included
  BytePattern tagStart;         // the tag line before its digits
  BytePattern rowStart;         // a row line before its row text
  BytePattern after;            // the line after the rows, without its LF
  // Where the LF bytes of the rows and that line stand, from the first
  // row's start.
  LineFeedPattern<kLongest> lineFeeds;
};

/// Takes the frames of the usual shape that follow one another from the line
/// at hand on, while they and the bytes after them that it looks at lie in
/// the block, the block holds no CR but before an LF and the frame file's
/// batch has room, and stores their records straight into the batch, the
/// pixels by the table. Each gives exactly what its lines read one by one
/// give: two tick bytes for the duration of the plain digits, then the pixels
/// of eight plain rows, nothing being read, written or failed in between.
/// Returns how many lines it took, 0 when the line at hand does not begin
/// such a frame.
std::size_t TakeBmlFrames(InputFile& input, const BmlPixelTable& pixels, OutputFile& output,
                          BmlFrameShape& shape);

}  // namespace varnolux
