#include "conversion/read_movie_line.h"

#include <algorithm>
#include <cstring>

namespace varnolux {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Trims, drops the CR bytes left inside and upper-cases, in place. Trimming
// before dropping gives the same text, as CR is itself trimmed.
std::string_view FinishLine(char* begin, char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  if (std::memchr(begin, '\r', static_cast<std::size_t>(end - begin))) end = std::remove(begin, end, '\r');
  for (char* c = begin; c < end; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - ('a' - 'A'));
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Byte by byte the line is: read a byte, keep it unless CR or LF, make the
// end test, stop at the end or after LF. Blocks give the same steps: the end
// test only reaches the system when the block is used up.
std::string_view ReadMovieLine(InputFile& file) {
  std::string& store = file.LineStore();
  store.clear();
  for (;;) {
    if (file.Buffered().empty()) file.Refill();
    const std::span<char> block = file.Buffered();
    char* const lineFeed = static_cast<char*>(std::memchr(block.data(), '\n', block.size()));
    const std::size_t length = lineFeed ? static_cast<std::size_t>(lineFeed - block.data()) : block.size();
    if (lineFeed && store.empty()) {
      // The whole line is in this block: finish it where it stands.
      file.Take(length + 1);
      file.AtEnd();  // the end test after the LF: only its failure matters
      return FinishLine(block.data(), lineFeed);
    }
    store.append(block.data(), length);
    file.Take(lineFeed ? length + 1 : length);
    if (file.AtEnd() || lineFeed) break;
  }
  return FinishLine(store.data(), store.data() + store.size());
}

}  // namespace varnolux
