/*
 * Implements the batched frame file. Write and Room fill pending_, WriteAndFlush and Flush hand it
 * to the FileSystem, and Close, Abandon and Release end a run. The order is Open, any writes, then
 * Close or, after a failure, Abandon; Open and the destructor release whatever was left open.
 */
#include "conversion/output_file.h"

#include <algorithm>
#include <cstring>

#include "conversion/errors.h"

namespace varnolux {

// A batch holds at least 1 byte, since with 0 WriteAndFlush would copy nothing and never finish.
OutputFile::OutputFile(FileSystem& fileSystem, std::size_t batchSize)
    : fileSystem_(fileSystem), batchSize_(std::max<std::size_t>(batchSize, 1)), pending_(batchSize_) {}

OutputFile::~OutputFile() { Release(); }

void OutputFile::Open(std::string_view name) {
  // Whatever an earlier run left behind is discarded, never used again.
  Release();
  held_ = 0;
  name_ = name;
  if (name_.empty()) {
    handle_ = fileSystem_.StandardOutput();
    ownsHandle_ = false;
  } else {
    if (const int error = fileSystem_.CreateForWriting(name_, &handle_))
      throw EFrameFileError(FrameFileStep::kCreate, error);
    ownsHandle_ = true;
  }
  open_ = true;
}

void OutputFile::WriteAndFlush(std::span<const std::uint8_t> bytes) {
  if (!open_) throw EFrameFileError(FrameFileStep::kWrite, 103);  // file not open: a caller outside a run
  while (!bytes.empty()) {
    // Fills the batch to its end before flushing: with a 4096-byte batch holding 4000, 200 bytes
    // go as 96, a flush, then 104.
    const std::size_t n = std::min(batchSize_ - held_, bytes.size());
    std::memcpy(pending_.data() + held_, bytes.data(), n);
    held_ += n;
    bytes = bytes.subspan(n);
    if (held_ == batchSize_) Flush();
  }
}

void OutputFile::Flush() {
  std::size_t done = 0;
  while (done < held_) {
    std::size_t took = 0;
    const auto* rest = reinterpret_cast<const char*>(pending_.data()) + done;
    int error = fileSystem_.Write(handle_, {rest, held_ - done}, &took);
    // A write that takes nothing yet reports no error is treated as a full disk, so the loop
    // cannot spin.
    if (error == 0 && took == 0) error = kDiskFull;
    if (error != 0) {
      held_ = 0;  // the run ends here: what the system refused is lost
      throw EFrameFileError(FrameFileStep::kWrite, error);
    }
    done += took;
  }
  held_ = 0;
}

void OutputFile::Close() {
  if (!open_) return;
  // Flushed before open_ is cleared: if it throws, the file stays open and Release closes the
  // handle later.
  Flush();
  open_ = false;
  if (ownsHandle_) {
    if (const int error = fileSystem_.Close(handle_)) throw EFrameFileError(FrameFileStep::kClose, error);
  }
}

void OutputFile::Abandon() {
  // The release runs as this scope ends, whether Flush returns or throws.
  struct ReleaseAtEnd {
    OutputFile& file;
    ~ReleaseAtEnd() { file.Release(); }
  } releaseAtEnd{*this};
  if (open_) Flush();
}

void OutputFile::Release() noexcept {
  // The result of Close is ignored, as this runs from the destructor and is noexcept.
  if (open_ && ownsHandle_) fileSystem_.Close(handle_);
  open_ = false;
  held_ = 0;
}

}  // namespace varnolux
