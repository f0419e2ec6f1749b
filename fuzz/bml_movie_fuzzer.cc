// A BML movie of arbitrary bytes: 2 tick bytes for every <FRAME line and 144
// pixel bytes for every frame that gets its eighth <ROW> line, by a count of
// the lines made here, the same at every I/O batch size; the pixels of each
// frame are those of the pixel rule at the depth in force.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "conversion/convert_bml.h"
#include "conversion/errors.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"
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

using Pixels = std::array<std::uint8_t, 144>;

// The pixels of every frame that gets its eighth row, pixel by pixel from
// BmlPixel, up to a <BLM line whose bits fail to parse (the run ends there).
std::vector<Pixels> FramePixels(const std::vector<std::string>& lines) {
  std::vector<Pixels> frames;
  Pixels pixels{};
  std::uint8_t depth = 4;
  int row = 8;
  for (const std::string& line : lines) {
    if (line.starts_with("<BLM")) {
      const auto bits = AttributeValue(line, "BITS=");
      try {
        depth = bits ? static_cast<std::uint8_t>(ParseInteger(*bits)) : 4;
      } catch (const ConversionError&) {
        break;
      }
    } else if (line.starts_with("<FRAME")) {
      row = 0;
    } else if (line.starts_with("<ROW>") && row < 8) {
      const std::string_view text = Trim(std::string_view(line).substr(5, 1000));
      for (std::size_t column = 0; column < 18; ++column) {
        pixels[8 * column + static_cast<std::size_t>(row)] =
            column < text.size() ? BmlPixel(static_cast<unsigned char>(text[column]), depth) : 0;
      }
      if (++row == 8) frames.push_back(pixels);
    }
  }
  return frames;
}

}  // namespace
}  // namespace varnolux::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolux::fuzz;
  const std::string_view movie(reinterpret_cast<const char*>(data), size);
  const MovieOutcome outcome = ConvertAtEveryBatchSize(varnolux::ConvertBmlFile, movie);

  if (outcome.failed && !(outcome.number == 0 && outcome.error.ends_with("ist kein gültiger Integerwert")))
    Fail("unexpected error: " + outcome.error);  // the end is tested before every line: never 100
  // The frame file ends where the writes of the lines before the failure
  // end, after all of them when the run succeeded.
  const std::vector<std::string> lines = MovieLines(movie);
  const std::vector<std::size_t> writes = Writes(lines);
  const std::vector<Pixels> pixels = FramePixels(lines);
  const std::size_t bytes = outcome.frames.size();
  std::size_t at = 0;
  std::size_t frame = 0;
  for (const std::size_t write : writes) {
    if (at + write > bytes) break;
    if (write == 2 && outcome.frames[at + 1] > 12) Fail("a tick count above 3276");
    if (write == 144) {
      if (frame >= pixels.size() || !std::equal(pixels[frame].begin(), pixels[frame].end(),
                                                outcome.frames.begin() + static_cast<std::ptrdiff_t>(at)))
        Fail("a BML pixel against the rule");
      ++frame;
    }
    at += write;
  }
  if (at != bytes) Fail("the frame file ends inside a frame record's part");
  std::size_t all = 0;
  for (const std::size_t write : writes) all += write;
  if (!outcome.failed && bytes != all) Fail("not 2 bytes per <FRAME line and 144 per completed frame");
  return 0;
}
