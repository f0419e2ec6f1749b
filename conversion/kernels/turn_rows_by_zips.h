#pragma once

// Eight rows of pixels turned into the columns of a frame record in
// registers, by three rounds of interleaving two registers of 16 bytes into
// a low and a high half: pairs of rows, quads, all 8. The instruction sets
// whose steps do that (NEON's zips, WebAssembly's shuffles) share it; each
// names its steps in a Zips of its own.
#include <cstdint>

#include "conversion/frame_layout.h"

namespace varnolux::turn_rows_by_zips {

/// The two halves of one interleaving of a and b: low from their first
/// halves, high from their second.
template <typename Vector>
struct Halves {
  Vector low, high;
};

/// Stores all 18 columns of the 8 rows that sixteen(row, first) gives, 16
/// bytes of a row from column first on, for first 0 and 2, into the
/// kPixelBytes pixel bytes of a frame record. Each pair of columns is made
/// pixels by pixels(firstColumn, bytes) on the way, where bytes holds columns
/// firstColumn and firstColumn + 1, eight rows each. Columns 0 to 15 are
/// transposed by the three rounds; columns 16 and 17 come from the high
/// halves of the same rounds over columns 2-17. Zips gives Zip8, Zip16 and
/// Zip32 (interleaving by 1, 2 and 4 bytes) and Store (16 bytes).
template <typename Zips, typename Sixteen, typename Pixels>
[[gnu::always_inline]] inline void StoreColumns(const Sixteen& sixteen, const Pixels& pixels,
                                                std::uint8_t* record) {
  const auto store = [&](int firstColumn, auto pair) {
    Zips::Store(record + PixelIndex(firstColumn, 0), pixels(firstColumn, pair));
  };
  {
    // Rows 0-1, 2-3, 4-5, 6-7: 2 bytes per column, columns 0-7 (low) and 8-15 (high).
    const auto r01 = Zips::Zip8(sixteen(0, 0), sixteen(1, 0)), r23 = Zips::Zip8(sixteen(2, 0), sixteen(3, 0));
    const auto r45 = Zips::Zip8(sixteen(4, 0), sixteen(5, 0)), r67 = Zips::Zip8(sixteen(6, 0), sixteen(7, 0));
    // Rows 0-3 and 4-7: 4 bytes per column, columns 0-3 and 4-7, 8-11 and 12-15.
    const auto r0123c0 = Zips::Zip16(r01.low, r23.low), r0123c8 = Zips::Zip16(r01.high, r23.high);
    const auto r4567c0 = Zips::Zip16(r45.low, r67.low), r4567c8 = Zips::Zip16(r45.high, r67.high);
    // All 8 rows: 8 bytes per column, two columns per register.
    const auto c0 = Zips::Zip32(r0123c0.low, r4567c0.low), c4 = Zips::Zip32(r0123c0.high, r4567c0.high);
    const auto c8 = Zips::Zip32(r0123c8.low, r4567c8.low), c12 = Zips::Zip32(r0123c8.high, r4567c8.high);
    store(0, c0.low);
    store(2, c0.high);
    store(4, c4.low);
    store(6, c4.high);
    store(8, c8.low);
    store(10, c8.high);
    store(12, c12.low);
    store(14, c12.high);
  }
  constexpr int kLast = kColumns - 16;
  const auto r01 = Zips::Zip8(sixteen(0, kLast), sixteen(1, kLast)).high;
  const auto r23 = Zips::Zip8(sixteen(2, kLast), sixteen(3, kLast)).high;
  const auto r45 = Zips::Zip8(sixteen(4, kLast), sixteen(5, kLast)).high;
  const auto r67 = Zips::Zip8(sixteen(6, kLast), sixteen(7, kLast)).high;
  store(16, Zips::Zip32(Zips::Zip16(r01, r23).high, Zips::Zip16(r45, r67).high).high);
}

}  // namespace varnolux::turn_rows_by_zips
