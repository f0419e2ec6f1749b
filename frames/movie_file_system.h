#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frames/spilled_bytes.h"
#include "platform/file_system.h"

namespace varnolux::frames {

/// The file system of one movie's conversion: a folder that lists only the
/// movie, under a name whose extension picks its converter; the movie read
/// from its file, or from bytes kept aside (what a pipe gave); the frame file
/// kept aside in a temporary file, however long the movie.
class MovieFileSystem final : public FileSystemWrapper {
 public:
  /// The folder text to convert and the path the run gives the movie in it.
  static constexpr std::string_view kFolder = "movie";

  /// The movie's file (its path as given), read through target; the frames go to frames.
  MovieFileSystem(FileSystem& target, std::string moviePath, std::string listedName, SpilledBytes& frames);
  /// The movie's bytes, kept aside and ready to be read.
  MovieFileSystem(FileSystem& target, SpilledBytes& movieBytes, std::string listedName, SpilledBytes& frames);

  /// The path the run builds for the movie, to be told as the movie's name.
  std::string ListedPath() const { return std::string(kFolder) + Separator() + listedName_; }

  int OpenForReading(const std::string& path, FileHandle* file) override;
  int CreateForWriting(const std::string& path, FileHandle* file) override;
  FileHandle StandardOutput() override { return kFramesHandle; }
  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override;
  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override;
  int Size(FileHandle file, std::uint64_t* size) override;
  int Close(FileHandle file) override;
  /// The frame file is this file system's own, and never a movie to keep.
  std::string NonEmptyFileAt(const std::string&) override { return {}; }
  bool SameFile(FileHandle one, FileHandle other) override;
  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override;
  bool IsFolder(const std::string& folder) override { return folder == kFolder; }

 private:
  // Values that no descriptor and no HANDLE of a file takes.
  static constexpr FileHandle kFramesHandle = -2, kHeldMovieHandle = -3;
  static bool IsOwn(FileHandle file) { return file == kFramesHandle || file == kHeldMovieHandle; }

  std::string moviePath_;
  SpilledBytes* movieBytes_ = nullptr;  // null when the movie is read from its file
  std::string listedName_;
  SpilledBytes& frames_;
};

}  // namespace varnolux::frames
