#pragma once

#include <string_view>

#include "conversion/frame_rows.h"

// The rules of a BLM line, as the converter and its fast path both need them.
namespace varnolux {

/// Decodes the pixels of one row line (characters 1 to 18) into that row of
/// the frame's rows; a shorter line leaves its last columns dark.
void StoreBlmRow(std::string_view text, int row, FrameRows& rows);

}  // namespace varnolux
