#include "conversion/read_movie_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace varnolux {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Without a branch, so that the compiler treats many bytes at once.
char UpperCase(char c) {
  const bool lower = static_cast<unsigned char>(c - 'a') < 26;
  return static_cast<char>(c - (lower ? 'a' - 'A' : 0));
}

// Each block is upper-cased once as it arrives: lines are short, and one
// long pass costs far less than many short ones. It gives the same lines,
// since no byte that ends a line, is trimmed or is dropped changes. The same
// pass notes whether a CR stands anywhere but right before an LF (or at the
// end of the block): only then can one be left inside a trimmed line.
void RefillUpperCased(InputFile& file) {
  file.Refill();
  const std::span<char> block = file.Buffered();  // never empty: Refill raises 100 instead
  const std::size_t last = block.size() - 1;
  unsigned char innerCarriageReturn = block[last] == '\r';
  for (std::size_t i = 0; i < last; ++i)
    innerCarriageReturn |= static_cast<unsigned char>((block[i] == '\r') & (block[i + 1] != '\n'));
  for (char& c : block) c = UpperCase(c);
  file.BlockHoldsInnerCarriageReturn() = innerCarriageReturn != 0;
}

// Trims and drops the CR bytes left inside, in place. Trimming before
// dropping gives the same text, as CR is itself trimmed.
inline std::string_view FinishLine(char* begin, char* end, bool mayHoldCarriageReturn) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  if (mayHoldCarriageReturn && std::memchr(begin, '\r', static_cast<std::size_t>(end - begin)))
    end = std::remove(begin, end, '\r');
  return {begin, static_cast<std::size_t>(end - begin)};
}

// A line that does not end in the block at hand: gathered in the file's
// line store, block after block.
[[gnu::noinline]] std::string_view ReadSpanningLine(InputFile& file) {
  std::string& store = file.LineStore();
  store.clear();
  for (;;) {
    if (file.Buffered().empty()) RefillUpperCased(file);
    const std::span<char> block = file.Buffered();
    const char* const lineFeed = static_cast<const char*>(std::memchr(block.data(), '\n', block.size()));
    const std::size_t length = lineFeed ? static_cast<std::size_t>(lineFeed - block.data()) : block.size();
    store.append(block.data(), length);
    file.Take(lineFeed ? length + 1 : length);
    if (file.AtEnd() || lineFeed) break;
  }
  return FinishLine(store.data(), store.data() + store.size(), true);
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
  if (file.Buffered().empty()) RefillUpperCased(file);
  const std::span<char> block = file.Buffered();
  char* const lineFeed = static_cast<char*>(std::memchr(block.data(), '\n', block.size()));
  if (!lineFeed) return ReadSpanningLine(file);
  // The whole line is in this block: finish it where it stands.
  file.Take(static_cast<std::size_t>(lineFeed - block.data()) + 1);
  file.AtEnd();  // the end test after the LF: only its failure matters
  return FinishLine(block.data(), lineFeed, file.BlockHoldsInnerCarriageReturn());
}

}  // namespace varnolux
