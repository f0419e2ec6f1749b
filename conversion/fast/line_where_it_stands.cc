#include "conversion/fast/line_where_it_stands.h"

#include <algorithm>
#include <cstring>

#include "conversion/line_keeper.h"

namespace varnolux::line_reading {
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
  LineKeeper keeper(file.Reach(), file.LineStore());
  for (;;) {
    if (file.Buffered().empty()) RefillAndIndex(file);
    const std::size_t from = file.Taken();
    const std::size_t lineFeed = file.Index().TakeLineFeed();
    const std::size_t length = (lineFeed == BlockIndex::kNone ? file.BlockSize() : lineFeed) - from;
    keeper.Feed(file.Block() + from, length);
    file.Take(lineFeed == BlockIndex::kNone ? length : length + 1);
    if (file.AtEnd() || lineFeed != BlockIndex::kNone) break;
  }
  return keeper.Finish();
}

}  // namespace varnolux::line_reading
