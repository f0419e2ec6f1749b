// Runs the conversion tests with the I/O batch size given by --io-batch=N,
// so that the same suite checks batched and one-byte I/O.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--io-batch=")) {
      // Every run that the tests make is handed this size.
      varnolux::test_support::TestRunSettings().ioBatchSize = std::strtoul(argv[i] + 11, nullptr, 10);
    }
  }
  return RUN_ALL_TESTS();
}
