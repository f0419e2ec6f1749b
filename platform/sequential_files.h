#pragma once

// The files a program reads once from start to end and the files it writes
// whole: one implementation per platform. Every failure is a FileFault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

/// A file written under a temporary name beside its target and renamed into
/// place by Commit, so that a failure never leaves half a file under the
/// target's name. Without Commit the temporary file is removed, also when
/// a signal ends the program while the file is written.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  /// Makes the temporary file, with the usual rights for a new file.
  FileFault Create(const std::string& target);
  /// The stream to write to (binary); null before Create and after Commit.
  std::FILE* stream() const { return stream_; }
  /// Flushes, closes and renames the file into place; the temporary file is
  /// removed when any of it fails.
  FileFault Commit();

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  RemovedOnSignal removedOnSignal_;
};

}  // namespace varnolux
