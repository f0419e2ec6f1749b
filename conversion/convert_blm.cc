#include "conversion/convert_blm.h"

#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

namespace varnolux {
namespace {

constexpr std::size_t kDurationLength = 200;

// A row shorter than 18 characters leaves its last columns dark.
std::uint8_t BlmPixel(std::string_view row, int column) {
  const auto at = static_cast<std::size_t>(column);
  return at < row.size() && row[at] != '0' ? 7 : 0;
}

}  // namespace

void ConvertBlmFile(const std::string& path) {
  InputFile input(path);
  FrameBuffer frame;
  while (!input.AtEnd()) {
    const std::string_view line = ReadMovieLine(input);
    if (line.empty() || line.front() != '@') continue;
    WriteFrameTicks(ParseInteger(Trim(line.substr(1, kDurationLength))));
    // The rows are read whatever they hold; a file that ends here fails with 100.
    for (int row = 0; row < kRows; ++row) {
      const std::string_view text = ReadMovieLine(input);
      for (int column = 0; column < kColumns; ++column) frame.At(column, row) = BlmPixel(text, column);
    }
    WriteFramePixels(frame);
  }
  input.Close();
}

}  // namespace varnolux
