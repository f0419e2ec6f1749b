#include "conversion/blm_rules.h"

#include "conversion/pixel_rules.h"

namespace varnolux {
namespace {

constexpr std::size_t kRowLength = kColumns;

}  // namespace

// A row shorter than 18 characters leaves its last columns dark.
void StoreBlmRow(std::string_view text, int row, FrameRows& rows) {
  FrameRows::Row& pixels = rows.At(row);
  for (std::size_t column = 0; column < kRowLength; ++column)
    pixels[column] = column < text.size() ? BlmPixel(text[column]) : 0;
}

}  // namespace varnolux
