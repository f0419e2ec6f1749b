/*
 * Builds frame records for tests and runs the frames program. A record is two tick bytes, low
 * first, then 144 pixel bytes, 8 rows per column across 18 columns.
 */
#include "tests/support/frames_support.h"

namespace varnolux::test_support {

std::string Record(std::uint16_t ticks, const std::function<std::uint8_t(int column, int row)>& pixel) {
  // For example, ticks 300 give 0x2C then 0x01.
  std::string record{static_cast<char>(ticks & 0xFF), static_cast<char>(ticks >> 8)};
  for (int column = 0; column < 18; ++column)
    for (int row = 0; row < 8; ++row) record += static_cast<char>(pixel(column, row));
  return record;
}

std::string FlatRecord(std::uint16_t ticks, std::uint8_t level) {
  return Record(ticks, [level](int, int) { return level; });
}

ProcessResult RunFrames(const std::vector<std::string>& arguments, const std::string& workingFolder) {
  return RunProcess(VARNOLUX_FRAMES, arguments, workingFolder);
}

}  // namespace varnolux::test_support
