#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/blm_rules.h"
#include "conversion/fast/line_feed_pattern.h"
#include "conversion/frame_rows.h"
#include "conversion/input_file.h"
#include "conversion/output_file.h"

namespace varnolux {

/// The next line of a BLM movie, read where it stands in the block: a line
/// whose first byte is neither '@' nor blank keeps that byte first when
/// trimmed, so it cannot open a frame and is passed over untrimmed; "@" and
/// one to nine digits (and a CR before the LF) opens a frame whose duration
/// they are, read in one pass. Any other line is read as ReadMovieLine
/// reads it, for the rules to decide.
BlmLine ReadBlmLineWhereItStands(InputFile& input);

/// Reads the eight row lines of a BLM frame and stores their pixels, the
/// kPixelBytes pixel bytes of a frame record, in one step, when they lie in
/// the block at hand and share one plain shape: all of one length, 18 to 31
/// bytes before the LF, with a byte that is not blank first and 18th, and the
/// block holds no CR but before an LF.
/// Their first 18 characters are then exactly the rows that eight
/// ReadMovieLine calls would give. Their one end test, after the last LF,
/// never reaches the system: the index holds a word of the block after them.
/// So nothing is read or written meanwhile, and the pixels may be stored
/// straight into the frame file's batch. Returns false, having read nothing,
/// when the rows are not all of that shape; they are then read one by one,
/// and the pixel bytes, which it may have changed, are all stored anew.
bool TakeBlmRows(InputFile& input, std::uint8_t* pixels);

/// TakeBlmRows into the frame file: straight into its batch where it has room.
bool TakeBlmRowsIntoFrameFile(InputFile& input, OutputFile& output);

/// The rows of a frame of the usual plain shape and the line after them:
/// where their LF bytes stand, one bit a byte from the first row's start.
/// The frames of a movie mostly share one.
struct BlmFrameShape {
  static constexpr std::size_t kLongest = 256;  // of the rows and the line after them

  std::size_t stride = 0;     // bytes of a row with its LF
  std::size_t lineAfter = 0;  // bytes of the line after the rows with its LF, or 0 for none
  std::size_t length = 0;     // of the rows and that line; 0 for no shape yet
  std::size_t lines = 0;      // of the rows and that line
  LineFeedPattern<kLongest> lineFeeds;
};

/// Takes the frames of the usual plain shape that follow one another from
/// the line at hand on, while they and the bytes after them that it may look
/// at lie in the block, the block holds no CR but before an LF and the frame
/// file's batch has room, and stores their records straight into the batch:
/// for each an '@' line of "@" and one to nine digits, perhaps amid blanks,
/// eight rows that TakeBlmRows takes, and perhaps an empty line, or one of a
/// single byte that is not '@'. Returns how many lines it took, 0
/// when the line at hand does not open such a frame. Nothing is read,
/// written or failed meanwhile, so these lines give exactly what reading them
/// one by one gives, for a report that does not look at each row. The shape
/// kept from the frames before is tried first, and learnt anew when a frame
/// does not have it.
std::size_t TakeBlmFrames(InputFile& input, OutputFile& output, BlmFrameShape& shape);

}  // namespace varnolux
