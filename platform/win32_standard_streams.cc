// The standard streams on Windows.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

#include "platform/standard_streams.h"

namespace varnolux {

// A closed standard handle needs nothing here, since Windows never hands its
// value to a file the program opens, and a broken pipe fails a write instead
// of raising a signal, whatever the program asks.
void PrepareStandardStreams(BrokenPipe) {
  for (std::FILE* stream : {stdout, stderr}) {
    if (const int fd = _fileno(stream); fd >= 0) _setmode(fd, _O_BINARY);
  }
}

}  // namespace varnolux
