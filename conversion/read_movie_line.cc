#include "conversion/read_movie_line.h"
#include "conversion/fast/line_where_it_stands.h"

#include <algorithm>
#include <cstring>

namespace varnolux {
namespace line_reading {
namespace {

// Each block is upper-cased (unless the file keeps its letters) and indexed
// once as it arrives: lines are short, and one long pass costs far less than
// many short ones. It gives the same lines, since no byte that ends a line,
// is trimmed or is dropped changes.
void RefillAndIndex(InputFile& file) {
  file.Refill();  // never gives an empty block: it raises 100 instead
  file.Index().Scan(file.Buffered(), file.Letters());
}

}  // namespace

char* DropCarriageReturns(char* begin, char* end) {
  if (!std::memchr(begin, '\r', static_cast<std::size_t>(end - begin))) return end;
  return std::remove(begin, end, '\r');
}

std::string_view ReadLineBeyondBlock(InputFile& file) {
  if (file.Buffered().empty()) {
    RefillAndIndex(file);
    if (const std::size_t lineFeed = file.Index().TakeLineFeed(); lineFeed != BlockIndex::kNone)
      return TakeLineInBlock(file, lineFeed);
  }
  // The line runs on past this block: it is gathered block after block.
  std::string& store = file.LineStore();
  store.clear();
  for (;;) {
    if (file.Buffered().empty()) RefillAndIndex(file);
    const std::size_t from = file.Taken();
    const std::size_t lineFeed = file.Index().TakeLineFeed();
    const std::size_t length = (lineFeed == BlockIndex::kNone ? file.BlockSize() : lineFeed) - from;
    store.append(file.Block() + from, length);
    file.Take(lineFeed == BlockIndex::kNone ? length : length + 1);
    if (file.AtEnd() || lineFeed != BlockIndex::kNone) break;
  }
  return FinishLine(store.data(), store.data() + store.size(), true);
}

}  // namespace line_reading

// Byte by byte the line is: read a byte, keep it unless CR or LF, make the
// end test, stop at the end or after LF. Then it is trimmed.
std::string_view ReadMovieLine(InputFile& file) {
  const bool upperCase = file.Letters() == LetterCase::kUpper;
  std::string& line = file.LineStore();
  line.clear();
  for (;;) {
    if (file.Buffered().empty()) file.Refill();  // raises 100 when no byte is left
    const char byte = file.Buffered().front();
    file.Take(1);
    if (byte != '\r' && byte != '\n') line += upperCase ? UpperCase(byte) : byte;
    if (file.AtEnd() || byte == '\n') break;
  }
  return Trim(line);
}

}  // namespace varnolux
