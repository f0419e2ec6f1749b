// A BML movie of arbitrary bytes: 2 tick bytes for every <FRAME line and 144
// pixel bytes for every frame that gets its eighth <ROW> line, by a count of
// the lines made here, the same at every I/O batch size.
#include <cstdint>
#include <string>

#include "conversion/convert_bml.h"
#include "conversion/io_batch.h"
#include "fuzz/fuzz_support.h"

namespace varnolux::fuzz {
namespace {

// What the lines write, in order: 2 for tick bytes, 144 for a frame's pixels.
std::vector<std::size_t> Writes(const std::vector<std::string>& lines) {
  std::vector<std::size_t> writes;
  int row = 8;  // no frame is being filled
  for (const std::string& line : lines) {
    if (line.starts_with("<BLM")) continue;
    if (line.starts_with("<FRAME")) {
      row = 0;
      writes.push_back(2);
    } else if (line.starts_with("<ROW>") && row < 8 && ++row == 8) {
      writes.push_back(144);
    }
  }
  return writes;
}

}  // namespace
}  // namespace varnolux::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolux::fuzz;
  const std::string_view movie(reinterpret_cast<const char*>(data), size);
  const MovieOutcome outcome = ConvertMovie(varnolux::ConvertBmlFile, movie, varnolux::kDefaultIoBatchSize);
  if (ConvertMovie(varnolux::ConvertBmlFile, movie, 3) != outcome) Fail("batches of 3 bytes differ");
  if (size <= 1024 && ConvertMovie(varnolux::ConvertBmlFile, movie, 1) != outcome)
    Fail("one byte per call differs");

  if (outcome.failed && !(outcome.number == 0 && outcome.error.ends_with("ist kein gültiger Integerwert")))
    Fail("unexpected error: " + outcome.error);  // the end is tested before every line: never 100
  // The frame file ends where the writes of the lines before the failure
  // end, after all of them when the run succeeded.
  const std::vector<std::size_t> writes = Writes(MovieLines(movie));
  const std::size_t bytes = outcome.frames.size();
  std::size_t at = 0;
  for (const std::size_t write : writes) {
    if (at + write > bytes) break;
    if (write == 2 && outcome.frames[at + 1] > 12) Fail("a tick count above 3276");
    at += write;
  }
  if (at != bytes) Fail("the frame file ends inside a frame record's part");
  std::size_t all = 0;
  for (const std::size_t write : writes) all += write;
  if (!outcome.failed && bytes != all) Fail("not 2 bytes per <FRAME line and 144 per completed frame");
  return 0;
}
