#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frames/byte_source.h"
#include "platform/file_system.h"

namespace varnolux::web {

/// The folder the user gave the page, as a run sees it: one folder of the
/// browser's files, read a block at a time, and one frame file that goes
/// to the page as it is written. Every other path names nothing: the page
/// reaches no file the user did not give it, and writes none of theirs.
class BrowserFileSystem final : public FileSystem {
 public:
  /// The folder's own files, by name; slot n of varnolux_read is names[n].
  BrowserFileSystem(std::string folderName, std::vector<std::string> names);

  int OpenForReading(const std::string& path, FileHandle* file) override;
  int CreateForWriting(const std::string& path, FileHandle* file) override;
  FileHandle StandardOutput() override { return kFrameFile; }
  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override;
  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override;
  int Size(FileHandle file, std::uint64_t* size) override;
  int Close(FileHandle file) override;
  /// A file of the folder is taken to hold bytes: a browser tells its size only once it is read,
  /// and the page never writes one of the user's files anyway.
  std::string NonEmptyFileAt(const std::string& path) override;
  bool SameFile(FileHandle one, FileHandle other) override { return one == other; }
  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override;
  bool IsFolder(const std::string& folder) override { return folder == folderName_; }
  char Separator() const override { return '/'; }

 private:
  static constexpr FileHandle kFrameFile = 1;
  struct OpenMovie {
    int slot = 0;
    double offset = 0;
    bool open = false;
  };
  // The slot of a movie handle, or null for one that is not open.
  OpenMovie* Opened(FileHandle file);

  std::string folderName_;
  std::vector<std::string> names_;
  std::vector<OpenMovie> open_;  // handle n + 2 is open_[n]
  std::uint64_t written_ = 0;
};

/// A browser file as the viewer's inputs read it, a block at a time.
class BrowserSource final : public frames::ByteSource {
 public:
  explicit BrowserSource(int slot) : slot_(slot) {}
  std::size_t Read(std::span<std::uint8_t> bytes) override;

 private:
  int slot_;
  double offset_ = 0;
};

}  // namespace varnolux::web
