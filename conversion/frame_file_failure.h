#pragma once

#include <string>

#include "conversion/errors.h"

namespace varnolux {

/// A failure of the frame file in plain English, from its error number, for
/// the line that places it: what was being done and why ("cannot create the
/// frame file: no such folder", "cannot write: no space left on device").
/// destinationIsFolder tells a folder from a file that refuses access, which
/// have one number.
std::string FrameFileFailureText(const EFrameFileError& error, bool destinationIsFolder);

}  // namespace varnolux
