#pragma once

#include <stdexcept>
#include <string>

namespace varnolux::frames {

/// A file that cannot be opened, read or written, with the reason in the
/// words the user sees after "varnolux-frames: FILE: ", and the file's name
/// once it is known.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& reason, std::string name = {})
      : std::runtime_error(reason), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

/// An open or a read waiting for its file that an interrupt ended while
/// interrupts are caught (a player waiting for its input when Ctrl-C comes).
class WaitInterrupted : public std::exception {
 public:
  const char* what() const noexcept override { return "interrupted"; }
};

}  // namespace varnolux::frames
