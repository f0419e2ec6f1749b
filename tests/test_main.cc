// Runs the conversion tests with the I/O batch size given by --io-batch=N,
// so that the same suite checks batched and one-byte I/O.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "conversion/io_batch.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--io-batch=")) {
      varnolux::SetIoBatchSize(std::strtoul(argv[i] + 11, nullptr, 10));
    }
  }
  return RUN_ALL_TESTS();
}
