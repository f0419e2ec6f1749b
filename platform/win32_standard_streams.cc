// The standard streams on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <initializer_list>

#include "platform/standard_streams.h"

namespace varnolux {
namespace {

// The console's code page belongs to the console, not to the program: the
// one it had is given back when the program ends.
class ConsoleInUtf8 {
 public:
  ConsoleInUtf8() : before_(::GetConsoleOutputCP()) {
    if (before_ != 0 && before_ != CP_UTF8) ::SetConsoleOutputCP(CP_UTF8);
  }
  ~ConsoleInUtf8() {
    if (before_ != 0 && before_ != CP_UTF8) ::SetConsoleOutputCP(before_);
  }
  ConsoleInUtf8(const ConsoleInUtf8&) = delete;
  ConsoleInUtf8& operator=(const ConsoleInUtf8&) = delete;

 private:
  UINT before_;
};

}  // namespace

// A closed standard handle needs nothing here, since Windows never hands its
// value to a file the program opens, and a broken pipe fails a write instead
// of raising a signal, whatever the program asks. The programs write UTF-8,
// which the console shows as such in its code page 65001.
void PrepareStandardStreams(BrokenPipe) {
  static const ConsoleInUtf8 console;
  for (std::FILE* stream : {stdout, stderr}) {
    if (const int fd = _fileno(stream); fd >= 0) _setmode(fd, _O_BINARY);
  }
}

}  // namespace varnolux
