#pragma once

// Frame files made by the tests of varnolux-frames, and the program itself.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace varnolux::test_support {

/// A record of 146 bytes: the ticks low byte first, then pixel(column, row)
/// column by column.
std::string Record(std::uint16_t ticks, const std::function<std::uint8_t(int column, int row)>& pixel);
/// A record with every pixel at one level.
std::string FlatRecord(std::uint16_t ticks, std::uint8_t level);

/// Runs varnolux-frames with the arguments in the folder.
ProcessResult RunFrames(const std::vector<std::string>& arguments, const std::string& workingFolder = "");

}  // namespace varnolux::test_support
