#include "conversion/read_movie_line.h"

#include "conversion/line_keeper.h"

namespace varnolux {

// Byte by byte the line is: read a byte, keep it unless CR or LF, make the
// end test, stop at the end or after LF. Then it is trimmed. It is kept as
// far as the file's reach, as the rules look no further.
std::string_view ReadMovieLine(InputFile& file) {
  const bool upperCase = file.Letters() == LetterCase::kUpper;
  LineKeeper keeper(file.Reach(), file.LineStore());
  for (;;) {
    if (file.Buffered().empty()) file.Refill();  // raises 100 when no byte is left
    const char byte = file.Buffered().front();
    file.Take(1);
    if (byte != '\n') {
      const char kept = upperCase ? UpperCase(byte) : byte;
      keeper.Feed(&kept, 1);  // drops CR bytes
    }
    if (file.AtEnd() || byte == '\n') break;
  }
  return keeper.Finish();
}

}  // namespace varnolux
