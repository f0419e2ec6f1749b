// varnolux-convert-without-sink: the run of the window and of the library's
// four-argument ConvertFolder, with no diagnostics sink, so that no line is
// counted. Built for the benchmark only, beside varnolux-convert, which places
// its failures and so counts lines.
#include <cstdio>
#include <exception>
#include <string_view>

#include "conversion/convert_folder.h"
#include "conversion/errors.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Usage: varnolux-convert-without-sink SOURCE_FOLDER DESTINATION\n", stderr);
    return 2;
  }
  try {
    varnolux::ConvertFolder(
        argv[1], argv[2],
        [](std::string_view name) { std::printf("%.*s\n", static_cast<int>(name.size()), name.data()); },
        [](std::string_view) {});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "varnolux-convert-without-sink: %s\n", varnolux::ErrorMessage(error).c_str());
    return 1;
  }
  return 0;
}
