#pragma once

// A file that the program's end by a signal must not leave behind (the
// temporary file of an output being written): one implementation per platform.

#include <memory>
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

/// Holds Ctrl-C, SIGTERM and SIGHUP back while it lives, so that a file can be
/// made and watched with no signal between the two: one that comes meanwhile
/// takes effect when the hold ends, and the watch removes the file. (A
/// Windows console's handler runs on a thread of its own and cannot be held.)
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  struct Before;
  std::unique_ptr<Before> before_;
};

}  // namespace varnolux
