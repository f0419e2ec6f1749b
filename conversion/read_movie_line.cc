#include "conversion/read_movie_line.h"
#include "conversion/fast/line_where_it_stands.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

namespace {

// Gathers a line that runs on past its block as the rules will see it: the
// blanks at its front counted and passed over, CR bytes dropped, and of the
// rest only what the file's reach lets the rules look at, so that a line of
// any length takes about a kibibyte.
class LineKeeper {
 public:
  LineKeeper(const LineReach& reach, InputFile::LongLine& line) : reach_(reach), line_(line) {
    line_.kept.clear();
    line_.indent = 0;
    line_.length = 0;
  }

  // A line that long is mostly blanks, or bytes past what is kept: those
  // are skipped in runs, and only the bytes that can matter are taken one
  // by one.
  void Feed(const char* bytes, std::size_t count) {
    std::size_t at = 0;
    while (at < count) {
      if (!begun_) {
        const std::size_t blanks = BlankRun(bytes + at, count - at);
        line_.indent += blanks - CarriageReturns(bytes + at, blanks);
        at += blanks;
      } else if (PastKept()) {
        if (!Searching()) return PassOver(bytes + at, count - at);
        if (std::all_of(matched_.begin(), matched_.end(), [](std::size_t n) { return n == 0; })) {
          const std::size_t run = RunBeforeSearch(bytes + at, count - at);
          PassOver(bytes + at, run);
          at += run;
        }
      }
      if (at < count) Take(bytes[at++]);
    }
  }

  // Trailing blanks are trimmed, unless something but blanks follows them
  // in the part of the line not kept.
  std::string_view Finish() {
    std::string& kept = line_.kept;
    if (!nonBlankSinceKept_) {
      while (!kept.empty() && IsBlank(kept.back())) kept.pop_back();
    }
    return kept;
  }

 private:
  void Take(char c) {
    if (c == '\r') return;
    if (!begun_) {
      if (IsBlank(c)) {
        ++line_.indent;
        return;
      }
      begun_ = true;
    }
    const std::size_t at = position_++;
    if (!IsBlank(c)) line_.length = position_;
    bool keep = at < reach_.head || at < windowEnd_;
    for (std::size_t i = 0; i < reach_.searched.size(); ++i) {
      const std::string_view text = reach_.searched[i];
      if (found_[i] || text.empty()) continue;
      // No searched text begins again inside itself, so a mismatch can
      // only be the start of a new match.
      matched_[i] = c == text[matched_[i]] ? matched_[i] + 1 : c == text[0] ? 1 : 0;
      if (matched_[i] < text.size()) continue;
      found_[i] = true;
      matched_[i] = 0;  // no more searched for
      // The text's characters that were passed over are put back, so that
      // the kept line holds it whole, with what the rules read after it.
      const std::size_t start = at + 1 - text.size();
      for (std::size_t put = std::max(start, keptUpTo_); put < at; ++put)
        line_.kept.push_back(text[put - start]);
      windowEnd_ = std::max(windowEnd_, at + 1 + reach_.after);
      keep = true;
    }
    if (keep) {
      line_.kept.push_back(c);
      keptUpTo_ = at + 1;
      nonBlankSinceKept_ = false;
    } else if (!IsBlank(c)) {
      nonBlankSinceKept_ = true;
    }
  }

  // Whether every byte from here on is dropped unless a search finds it.
  bool PastKept() const { return position_ >= reach_.head && position_ >= windowEnd_; }

  bool Searching() const {
    for (std::size_t i = 0; i < reach_.searched.size(); ++i)
      if (!found_[i] && !reach_.searched[i].empty()) return true;
    return false;
  }

  // Eight bytes at a time: whether all eight are blanks. A byte from 0x80
  // up shows in its own top bit, one from 0x21 to 0x7f in the top bit of
  // its sum with 0x5f; a carry from one byte into the next can only come
  // where a byte is not blank already.
  static bool AllBlank(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    return ((word | (word + 0x5f * kOnes)) & (0x80 * kOnes)) == 0;
  }

  static std::size_t BlankRun(const char* bytes, std::size_t count) {
    std::size_t at = 0;
    while (count - at >= 8 && AllBlank(bytes + at)) at += 8;
    while (at < count && IsBlank(bytes[at])) ++at;
    return at;
  }

  // The offset after the last byte that is not blank; 0 when there is none.
  static std::size_t EndOfNonBlanks(const char* bytes, std::size_t count) {
    std::size_t end = count;
    while (end >= 8 && AllBlank(bytes + end - 8)) end -= 8;
    while (end > 0 && IsBlank(bytes[end - 1])) --end;
    return end;
  }

  // The offset of the first byte that can begin a searched text not found yet.
  std::size_t RunBeforeSearch(const char* bytes, std::size_t count) const {
    std::size_t run = count;
    for (std::size_t i = 0; i < reach_.searched.size(); ++i) {
      if (found_[i] || reach_.searched[i].empty()) continue;
      if (const void* at = std::memchr(bytes, reach_.searched[i][0], run))
        run = static_cast<std::size_t>(static_cast<const char*>(at) - bytes);
    }
    return run;
  }

  static std::size_t CarriageReturns(const char* bytes, std::size_t count) {
    std::size_t found = 0;
    for (const char* end = bytes + count;;) {
      const void* at = std::memchr(bytes, '\r', static_cast<std::size_t>(end - bytes));
      if (!at) return found;
      ++found;
      bytes = static_cast<const char*>(at) + 1;
    }
  }

  // Counts the bytes as Take would past what is kept, keeping none.
  void PassOver(const char* bytes, std::size_t count) {
    if (const std::size_t through = EndOfNonBlanks(bytes, count)) {
      line_.length = position_ + through - CarriageReturns(bytes, through);
      nonBlankSinceKept_ = true;
    }
    position_ += count - CarriageReturns(bytes, count);
  }

  const LineReach& reach_;
  InputFile::LongLine& line_;
  bool begun_ = false;         // a byte that is not blank has come
  std::size_t position_ = 0;   // characters from that byte on, CR bytes not counted
  std::size_t keptUpTo_ = 0;   // the position after the last character kept
  std::size_t windowEnd_ = 0;  // characters before it are kept after a searched text
  std::array<std::size_t, 2> matched_{};
  std::array<bool, 2> found_{};
  bool nonBlankSinceKept_ = false;  // a character but a blank was passed over after the last one kept
};

}  // namespace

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

}  // namespace line_reading

// Byte by byte the line is: read a byte, keep it unless CR or LF, make the
// end test, stop at the end or after LF. Then it is trimmed. It is kept as
// far as the file's reach, as the rules look no further.
std::string_view ReadMovieLine(InputFile& file) {
  const bool upperCase = file.Letters() == LetterCase::kUpper;
  line_reading::LineKeeper keeper(file.Reach(), file.LineStore());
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
