/*
 * Turns a frame file error into one English line: Reason maps the error number to a cause, and
 * FrameFileFailureText puts the failed step, create, close or otherwise a write, before it.
 */
#include "conversion/frame_file_failure.h"

#include "platform/error_numbers.h"
#include "platform/file_fault.h"

namespace varnolux {
namespace {

std::string Reason(int number, bool destinationIsFolder) {
  // The numbers the run gives on every system; the rest are the system's own.
  switch (number) {
    case kFileNotFound:
      return "no such file";
    case kPathNotFound:
      return "no such folder";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      // A folder and a file that refuses access give this one number, so the caller's flag picks
      // the wording.
      return destinationIsFolder ? "it is a folder" : "permission denied";
    case kGeneralFailure:
      return "input/output error";
    case kDiskFull:
      return "no space left on device";
    case 103:
      return "the frame file is not open";
    default:
      return SystemErrorText(number);
  }
}

}  // namespace

std::string FrameFileFailureText(const EFrameFileError& error, bool destinationIsFolder) {
  const std::string reason = Reason(error.Number(), destinationIsFolder);
  switch (error.Step()) {
    case FrameFileStep::kCreate:
      return "cannot create the frame file: " + reason;
    case FrameFileStep::kClose:
      return "cannot close the frame file: " + reason;
    // Any step other than create and close is reported as a write.
    default:
      return "cannot write: " + reason;
  }
}

}  // namespace varnolux
