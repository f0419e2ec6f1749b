// A BLM movie of arbitrary bytes against a model of the format written here
// from its rules alone: the whole frame file (ticks and pixels), the failure
// and the line it is placed on, at every I/O batch size.
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/convert_blm.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/integer_model.h"
#include "fuzz/movie_model.h"

namespace varnolux::fuzz {
namespace {

// A line that begins with '@' opens a frame: characters 2 to 201, trimmed,
// are its duration; the eight lines after it are its rows whatever they
// hold, '0' a dark pixel, any other character 7, missing columns dark. A
// movie that ends inside a frame is read past its end on the line after
// its last.
ExpectedMovie ModelBlm(const std::vector<std::string>& lines) {
  ExpectedMovie expected;
  for (std::size_t at = 0; at < lines.size();) {
    const std::string& line = lines[at++];
    if (line.empty() || line[0] != '@') continue;
    const std::string_view text = ModelTrim(std::string_view(line).substr(1, 200));
    const std::optional<std::int32_t> duration = ModelInteger(text);
    if (!duration) {
      expected.NoNumber(text, at);
      return expected;
    }
    AppendModelTicks(*duration, expected.frames);
    if (lines.size() - at < 8) {
      expected.ReadPastEnd(lines.size() + 1);
      return expected;
    }
    std::uint8_t pixels[18][8] = {};
    for (std::size_t row = 0; row < 8; ++row) {
      const std::string& rowLine = lines[at++];
      for (std::size_t column = 0; column < 18; ++column)
        pixels[column][row] = column < rowLine.size() && rowLine[column] != '0' ? 7 : 0;
    }
    for (const auto& column : pixels) expected.frames.insert(expected.frames.end(), column, column + 8);
  }
  return expected;
}

}  // namespace
}  // namespace varnolux::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolux::fuzz;
  const std::string_view movie(reinterpret_cast<const char*>(data), size);
  CheckAgainstModel(varnolux::ConvertBlmFile, varnolux::ConvertBlmFile, movie, ModelBlm(MovieLines(movie)));
  return 0;
}
