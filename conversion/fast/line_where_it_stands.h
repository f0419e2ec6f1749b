#pragma once

#include <cstddef>
#include <string_view>

#include "conversion/input_file.h"
#include "conversion/movie_bytes.h"

namespace varnolux {

/// The same line as ReadMovieLine, read where it stands in the block, whose
/// one pass of the kernel has upper-cased it and found its LF: what the
/// converters read their lines with.
inline std::string_view ReadLineWhereItStands(InputFile& file);

// Its parts. It runs once a line, so its common path is inline, here.
namespace line_reading {

/// Drops the CR bytes inside a trimmed line, in place.
char* DropCarriageReturns(char* begin, char* end);

/// Trims the line and drops the CR bytes left inside it. Trimming first
/// gives the same text, as CR is itself trimmed.
inline std::string_view FinishLine(char* begin, char* end, bool mayHoldCarriageReturn) {
  while (end > begin && IsBlank(end[-1])) --end;
  // What is left ends in a byte that is not blank, where the front stops.
  if (begin < end) {
    while (IsBlank(*begin)) ++begin;
  }
  if (mayHoldCarriageReturn) end = DropCarriageReturns(begin, end);
  return {begin, static_cast<std::size_t>(end - begin)};
}

/// The line from the first byte not taken to the LF at the given offset of
/// the block, taken with its LF and finished where it stands.
inline std::string_view TakeLineInBlock(InputFile& file, std::size_t lineFeed) {
  const std::size_t from = file.Taken();
  file.Take(lineFeed + 1 - from);
  file.AtEnd();  // the end test after the LF: only its failure matters
  return FinishLine(file.Block() + from, file.Block() + lineFeed, file.Index().HoldsInnerCarriageReturn());
}

/// A line that does not end in the block at hand: the first line of a file,
/// or one that runs on into the next block.
std::string_view ReadLineBeyondBlock(InputFile& file);

}  // namespace line_reading

// Blocks give the steps of ReadMovieLine: its end test only reaches the
// system when the block is used up. Most lines end in the block at hand,
// where they are finished in place.
inline std::string_view ReadLineWhereItStands(InputFile& file) {
  const std::size_t lineFeed = file.Index().TakeLineFeed();
  if (lineFeed == BlockIndex::kNone) return line_reading::ReadLineBeyondBlock(file);
  return line_reading::TakeLineInBlock(file, lineFeed);
}

}  // namespace varnolux
