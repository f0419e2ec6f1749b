// varnolux-convert-one-byte: the same run as varnolux-convert, with one
// system call per byte of input and of the frame file. Built for the
// benchmark only, to show what the batched I/O saves.
#include <cstdio>
#include <exception>
#include <string_view>

#include "conversion/convert_folder.h"
#include "conversion/errors.h"
#include "conversion/io_batch.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Usage: varnolux-convert-one-byte SOURCE_FOLDER DESTINATION\n", stderr);
    return 2;
  }
  varnolux::SetIoBatchSize(1);
  try {
    varnolux::ConvertFolder(
        argv[1], argv[2],
        [](std::string_view name) { std::printf("%.*s\n", static_cast<int>(name.size()), name.data()); },
        [](std::string_view) {});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "varnolux-convert-one-byte: %s\n", varnolux::ErrorMessage(error).c_str());
    return 1;
  }
  return 0;
}
