// A BLM movie of arbitrary bytes: a frame file of whole 146-byte records whose
// pixels follow the rule ('0' dark, any other byte 7, missing columns dark),
// as many as an independent count of the frames says, the same at every I/O
// batch size; a failure only as the format allows.
#include <cstdint>
#include <string>

#include "conversion/convert_blm.h"
#include "fuzz/fuzz_support.h"

namespace varnolux::fuzz {
namespace {

struct FrameCount {
  std::size_t frames = 0;
  bool lastCutShort = false;           // the file ends before the eighth row of the last frame
  std::vector<std::size_t> firstRows;  // the line of row 0 of each frame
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
    count.firstRows.push_back(i + 1);
    if (i + 9 > lines.size()) {
      count.lastCutShort = true;
      break;
    }
    i += 9;
  }
  return count;
}

void CheckRecords(const std::vector<std::string>& lines, const FrameCount& count,
                  const std::vector<std::uint8_t>& frames) {
  for (std::size_t record = 0, frame = 0; record + 146 <= frames.size(); record += 146, ++frame) {
    if (frames[record + 1] > 12) Fail("a tick count above 3276");
    for (std::size_t row = 0; row < 8; ++row) {
      const std::string& text = lines[count.firstRows[frame] + row];
      for (std::size_t column = 0; column < 18; ++column) {
        const std::uint8_t pixel = column < text.size() && text[column] != '0' ? 7 : 0;
        if (frames[record + 2 + 8 * column + row] != pixel) Fail("a BLM pixel against the rule");
      }
    }
  }
}

}  // namespace
}  // namespace varnolux::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolux::fuzz;
  const std::string_view movie(reinterpret_cast<const char*>(data), size);
  const MovieOutcome outcome = ConvertAtEveryBatchSize(varnolux::ConvertBlmFile, movie);

  const std::vector<std::string> lines = MovieLines(movie);
  const FrameCount count = CountFrames(lines);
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
  CheckRecords(lines, count, outcome.frames);
  return 0;
}
