#pragma once

#include <array>

#include "conversion/convert_bml.h"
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

/// Stores the pixels of eight row texts of 18 characters, the kPixelBytes
/// pixel bytes of a frame record, as StoreBmlRow does row by row in a frame.
/// Rows of the characters '0' to '?' (the digits and the six after them) are
/// scaled sixteen pixels at a step.
void StoreBmlRows(const std::array<const char*, kRows>& texts, const BmlPixelTable& pixels, std::uint8_t* record);

}  // namespace varnolux
