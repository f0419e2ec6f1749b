#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversion/input_file.h"
#include "conversion/line_reach.h"
#include "conversion/movie_bytes.h"

namespace varnolux {

/// Gathers a line as the rules will see it, fed byte by byte by the rule's
/// reader or in runs by the fast reader for a line that runs on past its
/// block: the blanks at its front counted and passed over, CR bytes dropped,
/// and of the rest only what the file's reach lets the rules look at, so
/// that a line of any length takes about a kibibyte.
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
  void Feed(const char* bytes, std::size_t count);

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
  // One character of the line: blanks before the first other one are only
  // counted; then each is kept while the reach looks at it, or when it
  // completes a searched text, which opens a window of kept characters.
  void Take(char c) {
    if (c == '\r') return;
    if (!begun_) {
      if (IsBlank(c)) {
        ++line_.indent;
        return;
      }
      begun_ = true;
    }
    const std::uint64_t at = position_++;
    if (!IsBlank(c)) line_.length = position_;
    bool keep = at < reach_.head || at < windowEnd_;
    for (std::size_t i = 0; i < reach_.searched.size(); ++i) keep |= FindsSearchedText(i, c, at);
    if (keep) {
      line_.kept.push_back(c);
      keptUpTo_ = at + 1;
      nonBlankSinceKept_ = false;
    } else if (!IsBlank(c)) {
      nonBlankSinceKept_ = true;
    }
  }

  // Whether the character at the position completes searched text i. The
  // text's characters that were passed over are then put back, so that the
  // kept line holds it whole, and the window after it is opened.
  bool FindsSearchedText(std::size_t i, char c, std::uint64_t at) {
    const std::string_view text = reach_.searched[i];
    if (found_[i] || text.empty()) return false;
    // No searched text begins again inside itself, so a mismatch can
    // only be the start of a new match.
    matched_[i] = c == text[matched_[i]] ? matched_[i] + 1 : c == text[0] ? 1 : 0;
    if (matched_[i] < text.size()) return false;
    found_[i] = true;
    matched_[i] = 0;  // no more searched for
    const std::uint64_t start = at + 1 - text.size();
    for (std::uint64_t put = std::max(start, keptUpTo_); put < at; ++put)
      line_.kept.push_back(text[static_cast<std::size_t>(put - start)]);
    windowEnd_ = std::max<std::uint64_t>(windowEnd_, at + 1 + reach_.after);
    return true;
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
  bool begun_ = false;  // a byte that is not blank has come
  // Positions in the line count past 4 GiB on a 32-bit system too: a wrap
  // would keep characters again, and a searched text that straddles it
  // would be kept without its front and never be found.
  std::uint64_t position_ = 0;   // characters from that byte on, CR bytes not counted
  std::uint64_t keptUpTo_ = 0;   // the position after the last character kept
  std::uint64_t windowEnd_ = 0;  // characters before it are kept after a searched text
  std::array<std::size_t, 2> matched_{};
  std::array<bool, 2> found_{};
  bool nonBlankSinceKept_ = false;  // a character but a blank was passed over after the last one kept
};

}  // namespace varnolux
