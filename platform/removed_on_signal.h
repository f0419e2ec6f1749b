#pragma once

// A file that the program's end by a signal must not leave behind (the
// temporary file of an output being written): one implementation per platform.

#include <string>

namespace varnolux {

/// While one is watched, Ctrl-C, SIGTERM and SIGHUP (a console's close on
/// Windows) first remove the file, then end the program as the signal
/// would have. One file at a time; a program that catches interrupts itself
/// (terminal.h) keeps its own handling.
class RemovedOnSignal {
 public:
  RemovedOnSignal() = default;
  ~RemovedOnSignal() { Release(); }
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  /// From now on a signal removes path.
  void Watch(const std::string& path);
  /// The file is no longer this object's to remove (renamed into place, or removed).
  void Release();

 private:
  std::string path_;
  bool watching_ = false;
};

}  // namespace varnolux
