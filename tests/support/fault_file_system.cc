/*
 * Wraps a real file system, recording each fallible call in one list and making the single armed
 * call fail, move half its bytes or write nothing. Every other call goes through to the target.
 * Open calls record their path, which Known keeps in a set so the records' views stay valid. A map
 * from handle to path, mode and read position lets later reads, writes and closes be tied to their
 * file. Reset clears the count and arms the fault for the next run.
 */
#include "tests/support/fault_file_system.h"

namespace varnolux::test_support {

std::string_view FileCallName(FileCall call) {
  switch (call) {
    case FileCall::kOpenForReading:
      return "OpenForReading";
    case FileCall::kCreateForWriting:
      return "CreateForWriting";
    case FileCall::kRead:
      return "Read";
    case FileCall::kWrite:
      return "Write";
    case FileCall::kSize:
      return "Size";
    case FileCall::kClose:
      return "Close";
    case FileCall::kListFolder:
      return "ListFolder";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

void FaultFileSystem::Reset(Fault fault) {
  fault_ = fault;
  calls_.clear();
  bytesWritten_ = 0;
  openFiles_.clear();
}

std::string_view FaultFileSystem::Known(const std::string& path) { return *knownPaths_.insert(path).first; }

FaultKind FaultFileSystem::CountOpen(FileCall call, const std::string& path) {
  // The call being recorded gets number size()+1, so a fault with call 3 hits the third counted
  // call since Reset; call 0 never matches.
  const bool hit = calls_.size() + 1 == fault_.call;
  // An open has no bytes asked and no position; only a create is marked as on the frame file.
  calls_.push_back({call, Known(path), 0, bytesWritten_, 0, call == FileCall::kCreateForWriting, hit});
  // onCall sees the number after the record is pushed, so calls() already holds this call.
  if (onCall) onCall(calls_.size());
  return hit ? fault_.kind : FaultKind::kNone;
}

FaultKind FaultFileSystem::Count(FileCall call, FileHandle file, std::size_t bytesAsked) {
  const bool hit = calls_.size() + 1 == fault_.call;
  const auto known = openFiles_.find(file);
  // A handle this layer did not open, or has already closed, is recorded as "?" and not for
  // writing.
  const OpenFile open = known == openFiles_.end() ? OpenFile{"?", false} : known->second;
  calls_.push_back({call, open.path, bytesAsked, bytesWritten_, open.position, open.forWriting, hit});
  if (onCall) onCall(calls_.size());
  return hit ? fault_.kind : FaultKind::kNone;
}

int FaultFileSystem::OpenForReading(const std::string& path, FileHandle* file) {
  if (CountOpen(FileCall::kOpenForReading, path) == FaultKind::kError) return fault_.errorNumber;
  const int error = target().OpenForReading(path, file);
  // Only a successful open is tracked, reusing the path view just recorded.
  if (error == 0) openFiles_[*file] = {calls_.back().path, false};
  return error;
}

int FaultFileSystem::CreateForWriting(const std::string& path, FileHandle* file) {
  if (CountOpen(FileCall::kCreateForWriting, path) == FaultKind::kError) return fault_.errorNumber;
  const int error = target().CreateForWriting(path, file);
  if (error == 0) openFiles_[*file] = {calls_.back().path, true};
  return error;
}

// Not counted, but entered as "-" for writing so that writes to it are tied to a path;
// FilesLeftOpen skips it.
FileHandle FaultFileSystem::StandardOutput() {
  const FileHandle file = target().StandardOutput();
  openFiles_[file] = {"-", true};
  return file;
}

int FaultFileSystem::Read(FileHandle file, std::span<char> bytes, std::size_t* got) {
  switch (Count(FileCall::kRead, file, bytes.size())) {
    case FaultKind::kError:
      return fault_.errorNumber;
    case FaultKind::kShortTransfer:
      // Halving: a request of 10 bytes reads at most 5; a 1-byte request stays whole.
      if (bytes.size() >= 2) bytes = bytes.first(bytes.size() / 2);
      break;
    default:
      break;
  }
  const int error = target().Read(file, bytes, got);
  if (error == 0)
    if (const auto open = openFiles_.find(file); open != openFiles_.end()) open->second.position += *got;
  return error;
}

int FaultFileSystem::Write(FileHandle file, std::span<const char> bytes, std::size_t* took) {
  switch (Count(FileCall::kWrite, file, bytes.size())) {
    case FaultKind::kError:
      return fault_.errorNumber;
    case FaultKind::kZeroWrite:
      *took = 0;
      return 0;
    case FaultKind::kShortTransfer:
      if (bytes.size() >= 2) bytes = bytes.first(bytes.size() / 2);
      break;
    default:
      break;
  }
  const int error = target().Write(file, bytes, took);
  // Counts bytes taken across all files, standard output included.
  if (error == 0) bytesWritten_ += *took;
  return error;
}

int FaultFileSystem::Size(FileHandle file, std::uint64_t* size) {
  if (Count(FileCall::kSize, file) == FaultKind::kError) return fault_.errorNumber;
  return target().Size(file, size);
}

std::size_t FaultFileSystem::FilesLeftOpen() const {
  std::size_t count = 0;
  for (const auto& [handle, open] : openFiles_) count += open.path != "-";
  return count;
}

int FaultFileSystem::Close(FileHandle file) {
  const FaultKind kind = Count(FileCall::kClose, file);
  // Forgotten before the real close, and the real close runs even when a fault is armed; an
  // injected error only replaces its result.
  openFiles_.erase(file);
  // A close releases the handle even when it fails.
  const int error = target().Close(file);
  return kind == FaultKind::kError ? fault_.errorNumber : error;
}

ListingFailure FaultFileSystem::ListFolder(const std::string& folder, std::vector<std::string>* names) {
  if (CountOpen(FileCall::kListFolder, folder) == FaultKind::kError) {
    // The names are emptied so the caller sees no partial listing with the failure.
    names->clear();
    return {fault_.errorNumber, "failure " + std::to_string(fault_.errorNumber) + " injected"};
  }
  return target().ListFolder(folder, names);
}

}  // namespace varnolux::test_support
