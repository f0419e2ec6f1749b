#include "conversion/line_indent.h"

#include <functional>

namespace varnolux {
namespace {

// A line that lies in the block ends before the LF after it, inside the block.
bool Holds(const char* begin, const char* end, const char* at) {
  return !std::less<const char*>()(at, begin) && std::less<const char*>()(at, end);
}

}  // namespace

std::uint64_t IndentOfLineJustRead(InputFile& file, std::string_view line) {
  const char* const at = line.data();
  const char* const start = file.Block();
  if (!Holds(start, start + file.BlockSize(), at)) return file.LineStore().indent;
  std::uint64_t indent = 0;
  for (const char* byte = at; byte > start && byte[-1] != '\n'; --byte) {
    if (byte[-1] != '\r') ++indent;
  }
  return indent;
}

std::uint64_t LengthOfLineJustRead(InputFile& file, std::string_view line) {
  if (line.empty()) return 0;
  const char* const start = file.Block();
  return Holds(start, start + file.BlockSize(), line.data()) ? line.size() : file.LineStore().length;
}

}  // namespace varnolux
