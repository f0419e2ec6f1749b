#include "frames/frame_reader.h"

#include <algorithm>
#include <cstring>

namespace varnolux::frames {

FrameReader::FrameReader(ByteSource& source) : source_(source), block_(kBlockRecords * kRecordBytes) {}

// Moves a partial record to the front and reads until a whole one is in, or
// the file ends. A pipe may hand over fewer bytes than asked at any time.
bool FrameReader::Refill() {
  std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  while (!atEnd_ && end_ < kRecordBytes) {
    const std::size_t got = source_.Read(block_.span().subspan(end_));
    if (got == 0) atEnd_ = true;
    end_ += got;
    bytes_ += got;
  }
  return end_ >= kRecordBytes;
}

const FrameRecord* FrameReader::Next() {
  if (end_ - begin_ < kRecordBytes && !Refill()) return nullptr;
  const std::uint8_t* bytes = block_.data() + begin_;
  record_.index = frames_;
  record_.offset = frames_ * kRecordBytes;
  record_.ticks = TicksFromBytes(bytes[0], bytes[1]);
  std::copy_n(bytes + kTickBytes, kPixelBytes, record_.pixels.begin());
  begin_ += kRecordBytes;
  ++frames_;
  return &record_;
}

}  // namespace varnolux::frames
