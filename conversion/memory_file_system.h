#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnolux {

/// Files held in memory, for a caller that converts without a disk: movies
/// are put in by path, a run is given this file system in its options, and
/// the frame file is taken out by its path (or from StandardOutputBytes).
/// A path is a folder, '/' and a name; a folder exists once a file was put
/// in it. Folders list as the system's do: names in the order of their
/// upper-cased bytes, hidden names (a leading '.') left out. One run at a
/// time may use it; runs at the same time take one each.
class MemoryFileSystem : public FileSystem {
 public:
  /// Puts a file in place, replacing one of the same path.
  void Put(const std::string& path, std::string bytes);
  /// The bytes of the file, or null when there is none.
  const std::string* Find(const std::string& path) const;
  /// What the runs wrote to standard output.
  const std::string& StandardOutputBytes() const { return standardOutput_; }

  int OpenForReading(const std::string& path, FileHandle* file) override;
  int CreateForWriting(const std::string& path, FileHandle* file) override;
  FileHandle StandardOutput() override { return kStandardOutput; }
  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override;
  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override;
  int Size(FileHandle file, std::uint64_t* size) override;
  int Close(FileHandle file) override;
  std::string NonEmptyFileAt(const std::string& path) override;
  bool SameFile(FileHandle one, FileHandle other) override;
  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override;
  bool IsFolder(const std::string& folder) override;
  char Separator() const override { return '/'; }

 private:
  static constexpr FileHandle kStandardOutput = 0;
  struct OpenFile {
    std::string* bytes = nullptr;  // null once closed
    std::size_t position = 0;
  };
  // The file of a handle, or null for a handle that is not open.
  OpenFile* Opened(FileHandle file);
  FileHandle Keep(std::string& bytes);

  std::map<std::string, std::string> files_;
  std::vector<OpenFile> open_;  // handle n is open_[n - 1]
  std::string standardOutput_;
};

}  // namespace varnolux
