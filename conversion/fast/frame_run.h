#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "conversion/frame_layout.h"
#include "conversion/input_file.h"
#include "conversion/output_file.h"

namespace varnolux {

/// What the check of one frame found: whether it is one to take whole, of
/// the shape kept or of another; and if it is, its bytes in the block, its
/// lines, and the offset of the rows that the second pass turns.
struct FrameChecked {
  enum Verdict { kTaken, kOtherShape, kNotTaken };
  Verdict verdict = kNotTaken;
  std::size_t bytes = 0;
  std::size_t lines = 0;
  std::size_t rows = 0;
};

/// Whether TakeFramesInBlock may take a frame from the line at hand on, for
/// a caller that has much to set up for it: the lines near a block's end,
/// which are read one by one, each ask it first.
inline bool MayTakeFramesInBlock(InputFile& input, OutputFile& output, std::size_t look) {
  const BlockIndex& index = input.Index();
  return !index.HoldsInnerCarriageReturn() && input.Taken() + look <= index.EndOfBitsHeld() &&
         output.Room().size() >= kRecordBytes;
}

/// Takes frames whole one after another from the line at hand on, while the
/// look bytes from a frame's start lie in the block and the frame file's
/// batch has room for its record, and the block holds no CR but before an
/// LF. It goes in two passes over a few dozen frames at a time:
/// check(at, record) reads the frame at offset at of the block and stores
/// its record's tick bytes, with no call that the compiler cannot see into,
/// so that what it keeps at hand stays in registers; then
/// storeRows(rows, record) turns each frame's rows into its record's pixels
/// through the kernel, and says whether they were plain. A frame is taken
/// when both take it; a record made of one not taken is not committed. When
/// check finds a frame of another shape than the one kept, learn(at) learns
/// the shape of that frame, which is then checked again; learn returns
/// whether it learnt one. Nothing is read, written or failed meanwhile. Then
/// hands the records to the batch and takes the frames' bytes and line
/// feeds; returns how many lines they were.
template <typename Check, typename Learn, typename StoreRows>
std::size_t TakeFramesInBlock(InputFile& input, OutputFile& output, std::size_t look, Check check,
                              Learn learn, StoreRows storeRows) {
  BlockIndex& index = input.Index();
  if (index.HoldsInnerCarriageReturn()) return 0;
  constexpr std::size_t kFramesAStep = 32;
  constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
  const std::size_t start = input.Taken();
  const std::size_t end = index.EndOfBitsHeld();
  const std::span<std::uint8_t> room = output.Room();
  std::uint8_t* record = room.data();
  std::size_t recordsLeft = room.size() / kRecordBytes;
  std::size_t at = start;
  std::size_t lines = 0;
  std::size_t learntAt = kNowhere;
  for (;;) {
    struct Frame {
      std::size_t at;
      std::size_t rows;
      std::size_t lines;
    };
    std::array<Frame, kFramesAStep> frames;
    const std::size_t most = std::min(kFramesAStep, recordsLeft);
    std::size_t checked = 0;
    FrameChecked frame;
    while (checked < most && at + look <= end) {
      frame = check(at, record + kRecordBytes * checked);
      if (frame.verdict != FrameChecked::kTaken) break;
      frames[checked++] = {at, frame.rows, frame.lines};
      at += frame.bytes;
    }
    std::size_t stored = 0;
    while (stored < checked && storeRows(frames[stored].rows, record + kRecordBytes * stored)) {
      lines += frames[stored].lines;
      ++stored;
    }
    record += kRecordBytes * stored;
    recordsLeft -= stored;
    if (stored < checked) {
      at = frames[stored].at;
      break;
    }
    if (checked == most) {
      if (checked == 0) break;  // the batch is full
      continue;
    }
    if (at + look > end || frame.verdict == FrameChecked::kNotTaken) break;
    // A frame of another shape: the frames before it are stored; it is
    // checked again with its own shape, if it has one that the frames
    // taken whole can have.
    if (checked == 0) {
      if (learntAt == at || !learn(at)) break;
      learntAt = at;
    }
  }
  output.Commit(static_cast<std::size_t>(record - room.data()));
  if (at != start) {
    index.TakeLineFeedsBefore(at);
    input.Take(at - start);
  }
  return lines;
}

}  // namespace varnolux
