// A BLM movie of arbitrary bytes: a frame file of whole 146-byte records with
// pixels 0 and 7, as many as an independent count of the frames says, the
// same at every I/O batch size; a failure only as the format allows.
#include <cstdint>
#include <string>

#include "conversion/convert_blm.h"
#include "conversion/io_batch.h"
#include "fuzz/fuzz_support.h"

namespace varnolux::fuzz {
namespace {

struct FrameCount {
  std::size_t frames = 0;
  bool lastCutShort = false;  // the file ends before the eighth row of the last frame
};

// A line that begins with '@' opens a frame and the eight lines after it are
// its rows, whatever they hold.
FrameCount CountFrames(const std::vector<std::string>& lines) {
  FrameCount count;
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].empty() || lines[i][0] != '@') {
      ++i;
      continue;
    }
    ++count.frames;
    if (i + 9 > lines.size()) {
      count.lastCutShort = true;
      break;
    }
    i += 9;
  }
  return count;
}

void CheckRecords(const std::vector<std::uint8_t>& frames) {
  for (std::size_t record = 0; record + 146 <= frames.size(); record += 146) {
    if (frames[record + 1] > 12) Fail("a tick count above 3276");
    for (std::size_t at = record + 2; at < record + 146; ++at)
      if (frames[at] != 0 && frames[at] != 7) Fail("a BLM pixel other than 0 and 7");
  }
}

}  // namespace
}  // namespace varnolux::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolux::fuzz;
  const std::string_view movie(reinterpret_cast<const char*>(data), size);
  const MovieOutcome outcome = ConvertMovie(varnolux::ConvertBlmFile, movie, varnolux::kDefaultIoBatchSize);
  if (ConvertMovie(varnolux::ConvertBlmFile, movie, 3) != outcome) Fail("batches of 3 bytes differ");
  if (size <= 1024 && ConvertMovie(varnolux::ConvertBlmFile, movie, 1) != outcome)
    Fail("one byte per call differs");

  const FrameCount count = CountFrames(MovieLines(movie));
  const std::size_t bytes = outcome.frames.size();
  if (!outcome.failed) {
    if (count.lastCutShort) Fail("a frame cut short converted without error");
    if (bytes != 146 * count.frames) Fail("the frame file does not hold 146 bytes per frame");
  } else if (outcome.number == 100) {
    // Every frame before the cut one is whole; the cut one has its ticks.
    if (!count.lastCutShort) Fail("read past the end of a movie that ends between frames");
    if (bytes != 146 * (count.frames - 1) + 2) Fail("a cut frame left other than its ticks");
  } else if (outcome.number == 0 && outcome.error.ends_with("ist kein gültiger Integerwert")) {
    // A duration that does not parse writes nothing for its frame.
    if (bytes % 146 != 0 || bytes >= 146 * count.frames) Fail("a failed duration left a partial frame");
  } else {
    Fail("unexpected error: " + outcome.error);
  }
  CheckRecords(outcome.frames);
  return 0;
}
