/*
 * Writes the line's bytes and an LF, flushes them, then clears the stream's error and end flags,
 * so a failed write is dropped without a trace.
 */
#include "cli/write_line.h"

namespace varnolux {

void WriteLine(std::FILE* stream, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
  std::clearerr(stream);
}

}  // namespace varnolux
