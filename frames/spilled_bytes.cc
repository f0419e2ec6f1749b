/*
 * Collects bytes in a 64 KiB buffer and writes them to a temporary file in blocks, then rewinds
 * the file for reading back. Every write must come before StartReading. Every fault of the file
 * becomes a FileError naming the step that failed.
 */
#include "frames/spilled_bytes.h"

#include "frames/files.h"

namespace varnolux::frames {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

}  // namespace

SpilledBytes::SpilledBytes() {
  if (const FileFault fault = file_.Create())
    throw FileError("cannot make a temporary file: " + FaultReason(fault));
  held_.reserve(kBlockBytes);
}

void SpilledBytes::Write(std::span<const std::uint8_t> bytes) {
  // Counted before buffering, so Size includes bytes still waiting in held_.
  size_ += bytes.size();
  // Held bytes are written first to keep the order. A block of 64 KiB or more then goes straight
  // to the file: with 100 held and 70000 new, the 100 are written, then the 70000.
  if (held_.size() + bytes.size() > kBlockBytes) WriteHeld();
  if (bytes.size() >= kBlockBytes) {
    if (const FileFault fault = file_.Write(bytes))
      throw FileError("cannot write a temporary file: " + FaultReason(fault));
    return;
  }
  held_.insert(held_.end(), bytes.begin(), bytes.end());
}

void SpilledBytes::WriteHeld() {
  if (held_.empty()) return;
  if (const FileFault fault = file_.Write(held_))
    throw FileError("cannot write a temporary file: " + FaultReason(fault));
  held_.clear();
}

void SpilledBytes::StartReading() {
  // Bytes still in memory must reach the file before it is rewound, or the last partial block
  // would be lost.
  WriteHeld();
  if (const FileFault fault = file_.Rewind())
    throw FileError("cannot read a temporary file: " + FaultReason(fault));
}

std::size_t SpilledBytes::Read(std::span<std::uint8_t> bytes) {
  std::size_t got = 0;
  if (const FileFault fault = file_.Read(bytes, &got))
    throw FileError("cannot read a temporary file: " + FaultReason(fault));
  return got;
}

}  // namespace varnolux::frames
