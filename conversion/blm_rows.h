#pragma once

#include "conversion/frame_rows.h"
#include "conversion/input_file.h"

namespace varnolux {

/// Reads and decodes the eight row lines of a BLM frame in one step, when
/// they lie in the block at hand and share one plain shape: each row is 18 to
/// 30 bytes before its LF, all of one length, with a byte that is not blank
/// first and 18th, and the block holds no CR but before an LF. Their first 18
/// characters are then exactly the rows that eight ReadMovieLine calls would
/// give, and the one end test that could reach the system, after the last
/// LF, is made as they would make it. Returns false, having read nothing,
/// when the rows are not all of that shape; they are then read one by one.
bool TakeBlmRows(InputFile& input, FrameRows& rows);

}  // namespace varnolux
