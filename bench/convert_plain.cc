// The library's four-argument ConvertFolder as a program, built for the
// benchmark only, twice (see CMakeLists.txt):
// - varnolux-convert-without-sink: the run of the window, with no diagnostics
//   sink, so that no line is counted, beside varnolux-convert, which places
//   its failures and so counts lines;
// - varnolux-convert-one-byte: the same run with one system call per byte of
//   input and of the frame file, to show what the batched I/O saves.
#include <cstdio>
#include <exception>
#include <string_view>

#include "conversion/convert_folder.h"
#include "conversion/errors.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: %s SOURCE_FOLDER DESTINATION\n", VARNOLUX_PROGRAM);
    return 2;
  }
  varnolux::ConvertOptions options;
#ifdef VARNOLUX_ONE_BYTE
  options.ioBatchSize = 1;
#endif
  try {
    varnolux::ConvertFolder(
        argv[1], argv[2],
        [](std::string_view name) { std::printf("%.*s\n", static_cast<int>(name.size()), name.data()); },
        [](std::string_view) {}, options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", VARNOLUX_PROGRAM, varnolux::ErrorMessage(error).c_str());
    return 1;
  }
  return 0;
}
