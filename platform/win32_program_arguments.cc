// The arguments from the wide command line: the C library's argv holds them
// in the system's code page, where a name it cannot hold is already replaced
// by a look-alike (Ω by O) or by '?'.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <memory>

#include "platform/program_arguments.h"
#include "platform/win32_text.h"

namespace varnolux {
namespace {

struct LocalFreer {
  void operator()(LPWSTR* list) const { ::LocalFree(list); }
};

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalFreer> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!wide) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(win32::ShownUtf8(wide.get()[i]));
  return arguments;
}

}  // namespace varnolux
