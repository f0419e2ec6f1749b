#include "conversion/bml_rules.h"

namespace varnolux {
namespace {

constexpr std::size_t kRowLength = kColumns;

// The value text of an attribute whose '=' ends at the offset.
std::string_view ValueAfter(std::string_view line, std::size_t afterEquals) {
  // The character after '=' (the opening quote of a well-formed file) is passed over.
  const auto start = afterEquals + 1;
  if (start >= line.size()) return std::string_view();
  const std::string_view window = line.substr(start, kBmlValueLength);
  const auto quote = window.find('"');
  if (quote == std::string_view::npos) return std::string_view();
  return window.substr(0, quote);
}

}  // namespace

std::optional<std::string_view> AttributeValue(std::string_view line, std::string_view name) {
  const auto at = line.find(name);
  if (at == std::string_view::npos) return std::nullopt;
  return ValueAfter(line, at + name.size());
}

void StoreBmlRow(std::string_view text, int row, const BmlPixelTable& pixels, FrameBuffer& frame) {
  auto pixel = [&](int column) {
    return pixels[static_cast<unsigned char>(text[static_cast<std::size_t>(column)])];
  };
  if (text.size() >= kRowLength) {
    // The usual row: 18 look-ups, unrolled so that no loop counting is left.
#pragma GCC unroll 18
    for (int column = 0; column < kColumns; ++column) frame.At(column, row) = pixel(column);
    return;
  }
  // A short row leaves its last columns dark.
  const int given = static_cast<int>(text.size());
  for (int column = 0; column < kColumns; ++column)
    frame.At(column, row) = column < given ? pixel(column) : 0;
}

}  // namespace varnolux
