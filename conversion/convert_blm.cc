#include "conversion/convert_blm.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conversion/blm_rows.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

namespace varnolux {
namespace {

constexpr std::size_t kDurationLength = 200;
constexpr std::size_t kRowLength = kColumns;

constexpr std::uint8_t BlmPixel(char character) { return character == '0' ? 0 : 7; }

#if defined(__SSE2__)
// 16 columns in one step: a byte equal to '0' gives 0, any other 7.
void DecodeSixteen(const char* text, std::uint8_t* pixels) {
  const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i dark = _mm_cmpeq_epi8(characters, _mm_set1_epi8('0'));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_andnot_si128(dark, _mm_set1_epi8(7)));
}
#endif

// The usual row, at least 18 characters long: the 19th on are not read.
void DecodeFullRow(std::string_view text, FrameRows::Row& pixels) {
#if defined(__SSE2__)
  // Two overlapping steps, columns 0-15 and 2-17, cover the row.
  DecodeSixteen(text.data(), pixels.data());
  constexpr std::size_t kSecondStep = kRowLength - 16;
  DecodeSixteen(text.data() + kSecondStep, pixels.data() + kSecondStep);
#else
  for (std::size_t column = 0; column < kRowLength; ++column) pixels[column] = BlmPixel(text[column]);
#endif
}

// A row shorter than 18 characters leaves its last columns dark.
void DecodeShortRow(std::string_view text, FrameRows::Row& pixels) {
  for (std::size_t column = 0; column < kRowLength; ++column)
    pixels[column] = column < text.size() ? BlmPixel(text[column]) : 0;
}

}  // namespace

void StoreBlmRow(std::string_view text, int row, FrameRows& rows) {
  if (text.size() >= kRowLength) {
    DecodeFullRow(text, rows.At(row));
  } else {
    DecodeShortRow(text, rows.At(row));
  }
}

void ConvertBlmFile(const std::string& path) {
  InputFile input(path);
  FrameRows rows;
  FrameBuffer frame;
  while (!input.AtEnd()) {
    const std::string_view line = ReadMovieLine(input);
    if (line.empty() || line.front() != '@') continue;
    WriteFrameTicks(ParseInteger(Trim(line.substr(1, kDurationLength))));
    // The rows are read whatever they hold, each decoded before the next read
    // moves the line's bytes; a file that ends here fails with 100. Rows of
    // the usual plain shape are taken all eight in one step.
    if (!TakeBlmRows(input, rows)) {
      for (int row = 0; row < kRows; ++row) StoreBlmRow(ReadMovieLine(input), row, rows);
    }
    rows.CopyTo(frame);
    WriteFramePixels(frame);
  }
  input.Close();
}

}  // namespace varnolux
