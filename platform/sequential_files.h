#pragma once

// The files a program reads once from start to end and the files it writes
// whole: one implementation per platform. Every failure is a FileFault.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/file_fault.h"
#include "platform/removed_on_signal.h"

namespace varnolux {

/// A file open for reading from its start to its end, or standard input for
/// the name "-". Closed when destroyed.
class SequentialInput {
 public:
  SequentialInput() = default;
  ~SequentialInput();
  SequentialInput(const SequentialInput&) = delete;
  SequentialInput& operator=(const SequentialInput&) = delete;

  /// Opens the file; a folder is refused with kIsAFolder. While interrupts
  /// are caught, an open that waits (a named pipe without a writer) ends
  /// with kInterrupted as soon as one comes.
  FileFault Open(const std::string& name);
  /// Reads up to bytes.size() bytes; *got is 0 only at the end. While
  /// interrupts are caught (terminal.h), a read that waits for input ends
  /// with kInterrupted as soon as one comes.
  FileFault Read(std::span<std::uint8_t> bytes, std::size_t* got);
  /// Whether this is standard input, which can be read only once.
  bool IsStandardInput() const { return open_ && !owned_; }

 private:
  std::intptr_t handle_ = -1;
  bool open_ = false;
  bool owned_ = false;
};

/// An output written whole, as careful tools write one. "-" is standard
/// output; a device, a named pipe or a socket is opened and written in place;
/// anything else (a new name, a regular file, the file a symbolic link leads
/// to) is written under a temporary name beside it, synced and renamed into
/// place by Commit, with the permission bits of the file it replaces. Without
/// Commit the temporary file is removed, and the old file stays whole.
class SafeOutput {
 public:
  SafeOutput() = default;
  ~SafeOutput();
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;

  /// Opens the output or makes the temporary file; a folder is refused with
  /// kIsAFolder.
  FileFault Open(const std::string& target);
  /// Writes all the bytes, unbuffered; an interrupted write goes on.
  FileFault Write(std::span<const std::uint8_t> bytes);
  /// Syncs, closes and renames a temporary file into place (removing it when
  /// any of that fails); closes an output written in place.
  FileFault Commit();

 private:
  std::string target_;     // where the temporary file goes, links followed
  std::string temporary_;  // empty when written in place
  std::intptr_t handle_ = -1;
  bool owned_ = false;
  [[maybe_unused]] unsigned long attributes_ = 0;  // Windows: the replaced file's attributes
  RemovedOnSignal removedOnSignal_;
};

}  // namespace varnolux
