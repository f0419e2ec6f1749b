#include "conversion/frame_file_failure.h"

#include "platform/file_fault.h"

namespace varnolux {
namespace {

std::string Reason(int number, bool destinationIsFolder) {
  // The numbers the run gives on every system; the rest are the system's own.
  switch (number) {
    case 2:
      return "no such file";
    case 3:
      return "no such folder";
    case 4:
      return "too many open files";
    case 5:
      return destinationIsFolder ? "it is a folder" : "permission denied";
    case 31:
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
    default:
      return "cannot write: " + reason;
  }
}

}  // namespace varnolux
