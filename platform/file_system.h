#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnolux {

/// An open file of the platform layer: a descriptor or a HANDLE, opaque above it.
using FileHandle = std::intptr_t;

/// Why a folder could not be listed: the number users see (0 when it could
/// be) and the system's words for the failure ("permission denied").
struct ListingFailure {
  int number = 0;
  std::string reason;

  explicit operator bool() const { return number != 0; }
};

/// Every call the conversion makes to the operating system. Calls that can
/// fail return 0 on success or the error number of the failure, already
/// translated to the numbers users see (2 file not found, 3 path not found,
/// 5 access denied, ...). Nothing above this layer sees errno or GetLastError.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Opens an existing file for reading only.
  virtual int OpenForReading(const std::string& path, FileHandle* file) = 0;
  /// Creates the file, or empties it when it exists, for writing.
  virtual int CreateForWriting(const std::string& path, FileHandle* file) = 0;
  /// The process's standard output, which is never closed by a run.
  virtual FileHandle StandardOutput() = 0;
  /// Reads up to bytes.size() bytes; *got is 0 at the end of the file.
  virtual int Read(FileHandle file, std::span<char> bytes, std::size_t* got) = 0;
  /// Writes up to bytes.size() bytes; *took may be fewer, 0 included.
  virtual int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) = 0;
  /// The current size of the file in bytes.
  virtual int Size(FileHandle file, std::uint64_t* size) = 0;
  /// Closes the file; the handle is released even when this fails.
  virtual int Close(FileHandle file) = 0;
  /// When path names an existing regular file of at least one byte, the path
  /// of the file it leads to after symbolic links (path itself when no link
  /// is on the way); empty when there is no such file. It never fails: what
  /// cannot be found out is no such file.
  virtual std::string NonEmptyFileAt(const std::string& path) = 0;
  /// Whether two open files are one and the same file, whatever names they
  /// were opened by (links included). It never fails: when the system cannot
  /// tell, the answer is yes, so that a caller who must treat them alike when
  /// they may be one does so.
  virtual bool SameFile(FileHandle, FileHandle) { return true; }
  /// Lists the folder: the names in it that are files to convert, in the
  /// order to convert them, go into *names. A folder that does not exist, or
  /// a text that names none, lists no name and is no failure (IsFolder tells
  /// it from an empty one). A folder that is there but cannot be read, or a
  /// path the system cannot take (longer than its limit), is a failure.
  virtual ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) = 0;
  /// Whether the folder, as ListFolder takes it, exists and is a folder
  /// (after following symbolic links). It never fails.
  virtual bool IsFolder(const std::string& folder) = 0;
  /// The byte that ends a folder text and joins a folder to a name.
  virtual char Separator() const = 0;
};

/// Forwards every call to another file system, so that a test overrides
/// only the call it wants to fail.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  int OpenForReading(const std::string& path, FileHandle* file) override {
    return target_.OpenForReading(path, file);
  }
  int CreateForWriting(const std::string& path, FileHandle* file) override {
    return target_.CreateForWriting(path, file);
  }
  FileHandle StandardOutput() override { return target_.StandardOutput(); }
  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override {
    return target_.Read(file, bytes, got);
  }
  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override {
    return target_.Write(file, bytes, took);
  }
  int Size(FileHandle file, std::uint64_t* size) override { return target_.Size(file, size); }
  int Close(FileHandle file) override { return target_.Close(file); }
  std::string NonEmptyFileAt(const std::string& path) override { return target_.NonEmptyFileAt(path); }
  bool SameFile(FileHandle one, FileHandle other) override { return target_.SameFile(one, other); }
  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override {
    return target_.ListFolder(folder, names);
  }
  bool IsFolder(const std::string& folder) override { return target_.IsFolder(folder); }
  char Separator() const override { return target_.Separator(); }

 protected:
  FileSystem& target() { return target_; }

 private:
  FileSystem& target_;
};

/// The operating system's own file system (one implementation per platform).
FileSystem& SystemFileSystem();

}  // namespace varnolux
