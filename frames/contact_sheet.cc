#include "frames/contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace varnolux::frames {

SheetLayout::SheetLayout(const LampPainter& lamps, std::uint64_t frameCount, std::uint64_t columnCount)
    : frames(frameCount),
      columns(columnCount),
      gap(static_cast<std::uint64_t>(std::max(1, lamps.scale() / 2))) {
  if (columns == 0) {
    // Frames are wider than high: about as many pixels across as down.
    const double aspect = static_cast<double>(lamps.Height()) / lamps.Width();
    columns = static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(frames) * aspect)));
  }
  columns = std::clamp<std::uint64_t>(columns, 1, std::max<std::uint64_t>(frames, 1));
  rows = std::max<std::uint64_t>((frames + columns - 1) / columns, 1);
  width = columns * static_cast<std::uint64_t>(lamps.Width()) + (columns + 1) * gap;
  height = rows * static_cast<std::uint64_t>(lamps.Height()) + (rows + 1) * gap;
}

SheetPainter::SheetPainter(const LampPainter& lamps, const SheetLayout& layout,
                           std::span<const FrameRecord> frames)
    : lamps_(lamps), layout_(layout), frames_(frames) {}

void SheetPainter::Paint(int y, std::span<std::uint8_t> row) {
  std::fill(row.begin(), row.end(), LampPainter::kSheetGapIndex);
  const auto pitch = static_cast<std::uint64_t>(lamps_.Height()) + layout_.gap;
  const std::uint64_t within = static_cast<std::uint64_t>(y) % pitch;
  const std::uint64_t gridRow = static_cast<std::uint64_t>(y) / pitch;
  if (within < layout_.gap || gridRow >= layout_.rows) return;
  // Both stay within the frames held, so they fit a size_t on every target.
  const auto first =
      static_cast<std::size_t>(std::min<std::uint64_t>(gridRow * layout_.columns, frames_.size()));
  const auto count =
      static_cast<std::size_t>(std::min<std::uint64_t>(layout_.columns, frames_.size() - first));
  const int lampY = static_cast<int>(within - layout_.gap);
  // first and count are within frames_, and the gap within the row, so each
  // fits a std::size_t on a 32-bit system too.
  const auto gap = static_cast<std::size_t>(layout_.gap);
  std::size_t x = gap;
  for (const FrameRecord& record :
       frames_.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count))) {
    lamps_.PaintRow(record, lampY, row.subspan(x, static_cast<std::size_t>(lamps_.Width())));
    x += static_cast<std::size_t>(lamps_.Width()) + gap;
  }
}

}  // namespace varnolux::frames
