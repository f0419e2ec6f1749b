#include "conversion/input_file.h"

#include <utility>

#include "conversion/errors.h"
#include "conversion/io_batch.h"
#include "conversion/output_file.h"

namespace varnolux {

InputFile::BlockStorage& InputFile::SpareStorage() {
  thread_local BlockStorage spare;
  return spare;
}

InputFile::BlockStorage InputFile::TakeStorage(std::size_t capacity) {
  BlockStorage& spare = SpareStorage();
  if (spare.capacity == capacity) {
    spare.index.Clear();
    return std::exchange(spare, {});
  }
  return {capacity, PageAlignedBuffer<char>(capacity), {}};
}

InputFile::InputFile(const std::string& path, LetterCase letters)
    : fileSystem_(&CurrentFileSystem()), letters_(letters), storage_(TakeStorage(IoBatchSize())) {
  if (const int error = fileSystem_->OpenForReading(path, &handle_)) {
    SpareStorage() = std::move(storage_);
    throw EInOutError(error);
  }
  open_ = true;
}

InputFile::~InputFile() {
  if (open_) fileSystem_->Close(handle_);
  SpareStorage() = std::move(storage_);
}

// The movie may be the frame file itself, so whatever the frame file holds
// back is handed over before this file is read or measured.
void InputFile::Refill() {
  TheOutputFile().Flush();
  std::size_t got = 0;
  if (const int error = fileSystem_->Read(handle_, {storage_.bytes.data(), storage_.capacity}, &got))
    throw EInOutError(error);
  if (got == 0) throw EInOutError(kReadPastEnd);
  next_ = 0;
  end_ = got;
  position_ += got;
}

bool InputFile::SizeReached() {
  TheOutputFile().Flush();
  std::uint64_t size = 0;
  if (const int error = fileSystem_->Size(handle_, &size)) throw EInOutError(error);
  return position_ >= size;
}

void InputFile::Close() {
  open_ = false;
  if (const int error = fileSystem_->Close(handle_)) throw EInOutError(error);
}

}  // namespace varnolux
