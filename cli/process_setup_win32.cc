#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

#include "cli/process_setup.h"

namespace varnolux {

// Names and messages go out as bytes: no LF becomes CR LF. A closed standard
// handle needs nothing here, since Windows never hands its value to a file
// the run opens, and a closed pipe fails a write instead of raising a signal.
void PrepareStandardStreams() {
  for (std::FILE* stream : {stdout, stderr}) {
    if (const int fd = _fileno(stream); fd >= 0) _setmode(fd, _O_BINARY);
  }
}

}  // namespace varnolux
