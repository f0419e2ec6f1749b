#pragma once

#include <array>
#include <cstdint>

#include "conversion/frame.h"

namespace varnolux {

/// The pixels of one frame row by row, as a movie's rows arrive: At(row) holds
/// the row's 18 pixels, column 0 first. A row decodes into consecutive bytes
/// here; the frame record wants columns, so the whole frame is turned round
/// once, when it is complete.
class FrameRows {
 public:
  using Row = std::array<std::uint8_t, kColumns>;

  Row& At(int row) { return rows_[static_cast<std::size_t>(row)]; }
  const Row& At(int row) const { return rows_[static_cast<std::size_t>(row)]; }

  /// Stores every pixel in the frame: pixel (column, row) of these rows
  /// becomes frame.At(column, row).
  void CopyTo(FrameBuffer& frame) const;

 private:
  std::array<Row, kRows> rows_{};
};

}  // namespace varnolux
