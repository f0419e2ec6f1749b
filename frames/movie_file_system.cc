/*
 * A file system wrapper that shows one movie under a listed name and catches the frame file a run
 * writes in SpilledBytes. The movie is either a file at moviePath_ on the target or held bytes
 * read through a reserved handle. The frame file's handle reads as empty, and its size is the
 * count of bytes written so far. Reads, writes, sizes and closes on any other handle go on to the
 * target.
 */
#include "frames/movie_file_system.h"

#include "platform/error_numbers.h"

namespace varnolux::frames {

MovieFileSystem::MovieFileSystem(FileSystem& target, std::string moviePath, std::string listedName,
                                 SpilledBytes& frames)
    : FileSystemWrapper(target),
      moviePath_(std::move(moviePath)),
      listedName_(std::move(listedName)),
      frames_(frames) {}

MovieFileSystem::MovieFileSystem(FileSystem& target, SpilledBytes& movieBytes, std::string listedName,
                                 SpilledBytes& frames)
    : FileSystemWrapper(target),
      movieBytes_(&movieBytes),
      listedName_(std::move(listedName)),
      frames_(frames) {}

int MovieFileSystem::OpenForReading(const std::string& path, FileHandle* file) {
  // Only the listed path opens; any other name is not found, even when the target has it.
  if (path != ListedPath()) return kFileNotFound;
  if (!movieBytes_) return target().OpenForReading(moviePath_, file);
  // The held bytes are set to read before the reserved handle is handed out.
  movieBytes_->StartReading();
  *file = kHeldMovieHandle;
  return 0;
}

// One run makes the frame file once, empty.
int MovieFileSystem::CreateForWriting(const std::string&, FileHandle* file) {
  *file = kFramesHandle;
  return 0;
}

int MovieFileSystem::Read(FileHandle file, std::span<char> bytes, std::size_t* got) {
  if (file == kFramesHandle) {
    *got = 0;
    return 0;
  }
  if (file != kHeldMovieHandle) return target().Read(file, bytes, got);
  *got = movieBytes_->Read({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  return 0;
}

int MovieFileSystem::Write(FileHandle file, std::span<const char> bytes, std::size_t* took) {
  if (file != kFramesHandle) return target().Write(file, bytes, took);
  // Every write is taken whole, so took is always the full count.
  frames_.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  *took = bytes.size();
  return 0;
}

int MovieFileSystem::Size(FileHandle file, std::uint64_t* size) {
  if (file == kFramesHandle) {
    *size = frames_.Size();
    return 0;
  }
  if (file == kHeldMovieHandle) {
    *size = movieBytes_->Size();
    return 0;
  }
  return target().Size(file, size);
}

bool MovieFileSystem::SameFile(FileHandle one, FileHandle other) {
  // The frame file and a held movie are this file system's own, apart from every other file.
  if (IsOwn(one) || IsOwn(other)) return one == other;
  return FileSystemWrapper::SameFile(one, other);
}

int MovieFileSystem::Close(FileHandle file) {
  // Own handles have nothing to release on the target.
  if (IsOwn(file)) return 0;
  return target().Close(file);
}

ListingFailure MovieFileSystem::ListFolder(const std::string& folder, std::vector<std::string>* names) {
  // Only kFolder lists anything, and then only the listed name; any other folder is empty, not a
  // failure.
  names->clear();
  if (folder == kFolder) names->push_back(listedName_);
  return {};
}

}  // namespace varnolux::frames
