#pragma once

#include <array>

#include "conversion/frame.h"
#include "conversion/input_file.h"

namespace varnolux {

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

}  // namespace varnolux
