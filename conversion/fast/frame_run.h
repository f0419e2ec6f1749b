#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "conversion/frame_layout.h"
#include "conversion/input_file.h"
#include "conversion/output_file.h"

namespace varnolux {

/// What one frame taken whole took: its bytes in the block (0 when the frame
/// at hand is not one to take whole) and its lines.
struct FrameTaken {
  std::size_t bytes = 0;
  std::size_t lines = 0;
};

/// Takes frames whole one after another from the line at hand on, by
/// takeFrame(at, record), which reads the frame at offset at of the block and
/// makes its record in place; while the look bytes from a frame's start lie
/// in the block and the frame file's batch has room for its record, and the
/// block holds no CR but before an LF. Nothing is read, written or failed
/// meanwhile. Then hands the records to the batch and takes the frames'
/// bytes and line feeds; returns how many lines they were.
template <typename TakeFrame>
std::size_t TakeFramesInBlock(InputFile& input, OutputFile& output, std::size_t look, TakeFrame takeFrame) {
  const BlockIndex& index = input.Index();
  if (index.HoldsInnerCarriageReturn()) return 0;
  const std::size_t start = input.Taken();
  const std::size_t end = index.EndOfBitsHeld();
  const std::span<std::uint8_t> room = output.Room();
  std::size_t at = start;
  std::size_t used = 0;
  std::size_t lines = 0;
  while (at + look <= end && used + kRecordBytes <= room.size()) {
    const FrameTaken taken = takeFrame(at, room.data() + used);
    if (taken.bytes == 0) break;  // its record, if made, is not committed
    used += kRecordBytes;
    at += taken.bytes;
    lines += taken.lines;
  }
  output.Commit(used);
  if (at != start) {
    input.Index().TakeLineFeedsBefore(at);
    input.Take(at - start);
  }
  return lines;
}

}  // namespace varnolux
