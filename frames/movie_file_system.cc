#include "frames/movie_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/error_numbers.h"

namespace varnolux::frames {

MovieFileSystem::MovieFileSystem(FileSystem& target, std::string moviePath, std::string listedName)
    : FileSystemWrapper(target), moviePath_(std::move(moviePath)), listedName_(std::move(listedName)) {}

MovieFileSystem::MovieFileSystem(FileSystem& target, std::vector<char> movieBytes, std::string listedName)
    : FileSystemWrapper(target),
      held_(true),
      movieBytes_(std::move(movieBytes)),
      listedName_(std::move(listedName)) {}

int MovieFileSystem::OpenForReading(const std::string& path, FileHandle* file) {
  if (path != ListedPath()) return kFileNotFound;
  if (!held_) return target().OpenForReading(moviePath_, file);
  movieRead_ = 0;
  *file = kHeldMovieHandle;
  return 0;
}

int MovieFileSystem::CreateForWriting(const std::string&, FileHandle* file) {
  frames_.clear();
  *file = kFramesHandle;
  return 0;
}

int MovieFileSystem::Read(FileHandle file, std::span<char> bytes, std::size_t* got) {
  if (file == kFramesHandle) {
    *got = 0;
    return 0;
  }
  if (file != kHeldMovieHandle) return target().Read(file, bytes, got);
  *got = std::min(bytes.size(), movieBytes_.size() - movieRead_);
  std::memcpy(bytes.data(), movieBytes_.data() + movieRead_, *got);
  movieRead_ += *got;
  return 0;
}

int MovieFileSystem::Write(FileHandle file, std::span<const char> bytes, std::size_t* took) {
  if (file != kFramesHandle) return target().Write(file, bytes, took);
  frames_.insert(frames_.end(), bytes.begin(), bytes.end());
  *took = bytes.size();
  return 0;
}

int MovieFileSystem::Size(FileHandle file, std::uint64_t* size) {
  if (file == kFramesHandle) {
    *size = frames_.size();
    return 0;
  }
  if (file == kHeldMovieHandle) {
    *size = movieBytes_.size();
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
  if (IsOwn(file)) return 0;
  return target().Close(file);
}

std::vector<std::string> MovieFileSystem::ListFolder(const std::string& folder) {
  if (folder != kFolder) return {};
  return {listedName_};
}

}  // namespace varnolux::frames
