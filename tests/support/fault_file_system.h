#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnolux::test_support {

/// The calls of a run that the fault file system counts: every call that can
/// fail, and the listing.
enum class FileCall { kOpenForReading, kCreateForWriting, kRead, kWrite, kSize, kClose, kListFolder };

std::string_view FileCallName(FileCall call);

/// What one counted call did to the real file system.
enum class FaultKind {
  kNone,
  kError,          // fails with the error number, touching nothing (a close still releases)
  kShortTransfer,  // a read or write of two bytes or more moves only half of them
  kZeroWrite,      // a write takes no byte and reports no error
};

struct Fault {
  std::size_t call = 0;  // counted from 1; 0 arms nothing
  FaultKind kind = FaultKind::kNone;
  int errorNumber = 0;  // for kError
};

/// One counted call, as the fault file system saw it.
struct CallRecord {
  FileCall call;
  std::string_view path;           // the file or folder it concerns; "-" for standard output
  std::size_t bytesAsked = 0;      // of a read or write
  std::uint64_t bytesWritten = 0;  // taken by the system from every write before this call
  std::uint64_t position = 0;      // bytes read from the file through its handle before this call
  bool onFrameFile = false;        // a call on a file opened for writing (or standard output)
  bool injected = false;
};

/// Wraps a real file system, records every counted call of a run and makes
/// the one armed call misbehave, then lets the run go on for real.
class FaultFileSystem : public FileSystemWrapper {
 public:
  explicit FaultFileSystem(FileSystem& target = SystemFileSystem()) : FileSystemWrapper(target) {}

  /// Forgets the calls so far and arms the fault (or none) for the next run.
  void Reset(Fault fault = {});
  const std::vector<CallRecord>& calls() const { return calls_; }
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  /// Files opened through this layer since Reset and not closed; standard
  /// output, which a run never closes, does not count.
  std::size_t FilesLeftOpen() const;

  /// Called at the start of every counted call with its number (from 1), so
  /// that a test can note its own state at that moment.
  std::function<void(std::size_t)> onCall;

  int OpenForReading(const std::string& path, FileHandle* file) override;
  int CreateForWriting(const std::string& path, FileHandle* file) override;
  FileHandle StandardOutput() override;
  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override;
  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override;
  int Size(FileHandle file, std::uint64_t* size) override;
  int Close(FileHandle file) override;
  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override;

 private:
  /// Records the call and says what is to be done with it.
  FaultKind Count(FileCall call, FileHandle file, std::size_t bytesAsked = 0);
  FaultKind CountOpen(FileCall call, const std::string& path);

  /// Keeps a path for the records, which outlive a run.
  std::string_view Known(const std::string& path);

  struct OpenFile {
    std::string_view path;
    bool forWriting;
    std::uint64_t position = 0;
  };

  Fault fault_;
  std::vector<CallRecord> calls_;
  std::uint64_t bytesWritten_ = 0;
  std::map<FileHandle, OpenFile> openFiles_;
  std::set<std::string, std::less<>> knownPaths_;  // never shrinks, so records stay valid
};

}  // namespace varnolux::test_support
