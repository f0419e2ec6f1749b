#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frames/file_error.h"
#include "frames/input_kind.h"
#include "frames/spilled_bytes.h"

namespace varnolux::frames {

/// A movie whose conversion failed. What went wrong and where has been told
/// on standard error already, in the lines of varnolux-convert; the message
/// is the error's own, as the last line gives it.
class MovieFailed : public FileError {
 public:
  explicit MovieFailed(const std::string& message) : FileError(message), message_(message) {}
  /// The message as bytes, NUL bytes of quoted movie text included.
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

/// The frame file of a BLM or BML movie (kind), converted into frames exactly
/// as varnolux-convert converts a folder that holds only this movie. name is
/// the movie's file, "-" for standard input; a movie that is no regular file
/// (standard input, a named pipe) is read once, to its end, and kept aside
/// first. Failures and, with warnings, the warnings are written to standard
/// error as "PATH:LINE: ...", the path being name. Throws MovieFailed, or
/// FileError when the movie cannot be read.
void ConvertMovie(const std::string& name, InputKind kind, bool warnings, SpilledBytes& frames);

}  // namespace varnolux::frames
