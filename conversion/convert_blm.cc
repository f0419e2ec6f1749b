#include "conversion/convert_blm.h"

#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

namespace varnolux {
namespace {

constexpr std::size_t kDurationLength = 200;
constexpr std::size_t kRowLength = kColumns;

}  // namespace

void StoreBlmRow(std::string_view text, int row, FrameBuffer& frame) {
  if (text.size() >= kRowLength) {
    // The usual row: a loop of known length, which the compiler unrolls.
    for (int column = 0; column < kColumns; ++column)
      frame.At(column, row) = text[static_cast<std::size_t>(column)] == '0' ? 0 : 7;
    return;
  }
  // A row shorter than 18 characters leaves its last columns dark.
  for (int column = 0; column < kColumns; ++column) {
    const auto at = static_cast<std::size_t>(column);
    frame.At(column, row) = at < text.size() && text[at] != '0' ? 7 : 0;
  }
}

void ConvertBlmFile(const std::string& path) {
  InputFile input(path);
  FrameBuffer frame;
  while (!input.AtEnd()) {
    const std::string_view line = ReadMovieLine(input);
    if (line.empty() || line.front() != '@') continue;
    WriteFrameTicks(ParseInteger(Trim(line.substr(1, kDurationLength))));
    // The rows are read whatever they hold; a file that ends here fails with 100.
    for (int row = 0; row < kRows; ++row) StoreBlmRow(ReadMovieLine(input), row, frame);
    WriteFramePixels(frame);
  }
  input.Close();
}

}  // namespace varnolux
