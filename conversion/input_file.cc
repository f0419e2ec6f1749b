/*
 * Reads a movie in blocks held in storage borrowed from its MovieSource and given back on
 * destruction, so the next file reuses those pages; each read or size check first hands over the
 * frame bytes if the movie may be the frame file.
 */
#include "conversion/input_file.h"

#include <utility>

#include "conversion/errors.h"

namespace varnolux {

MovieSource::BlockStorage MovieSource::TakeStorage() {
  // Only storage of the current block size is reused, with its index cleared for the new file.
  if (spare_.capacity == blockSize_) {
    spare_.index.Clear();
    return std::exchange(spare_, {});
  }
  return {blockSize_, PageAlignedBuffer<char>(blockSize_), {}};
}

InputFile::InputFile(MovieSource& source, const std::string& path, LetterCase letters, const LineReach& reach)
    : source_(source), letters_(letters), reach_(reach), storage_(source.TakeStorage()) {
  if (const int error = source_.fileSystem_.OpenForReading(path, &handle_)) {
    // Given back before the throw, as the destructor never runs for a constructor that throws.
    source_.GiveBack(std::move(storage_));
    throw EInOutError(error);
  }
  open_ = true;
  mayBeFrameFile_ = source_.frameFile_.mayBe(handle_);
}

InputFile::~InputFile() {
  if (open_) source_.fileSystem_.Close(handle_);
  source_.GiveBack(std::move(storage_));
}

void InputFile::Refill() {
  HandOverFramesIfTheFrameFile();
  std::size_t got = 0;
  if (const int error = source_.fileSystem_.Read(handle_, {storage_.bytes.data(), storage_.capacity}, &got))
    throw EInOutError(error);
  if (got == 0) throw EInOutError(kReadPastEnd);
  next_ = 0;
  end_ = got;
  position_ += got;
}

bool InputFile::SizeReached() {
  HandOverFramesIfTheFrameFile();
  std::uint64_t size = 0;
  if (const int error = source_.fileSystem_.Size(handle_, &size)) throw EInOutError(error);
  return position_ >= size;
}

void InputFile::Close() {
  // Cleared first, so the destructor does not close the handle again if this close fails.
  open_ = false;
  if (const int error = source_.fileSystem_.Close(handle_)) throw EInOutError(error);
}

}  // namespace varnolux
