// On Linux and other POSIX systems an error's number is errno itself.
#include "platform/system_error_number.h"

namespace varnolux {

int SystemErrorNumber(int posixError) { return posixError; }

}  // namespace varnolux
