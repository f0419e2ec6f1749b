#pragma once

// Eight rows of pixels turned into the columns of a frame record in
// registers, for the NEON kernel: the interleaving of the SSE2 turning, with
// NEON's zips, which give the low and the high half of a round at once.
#include <arm_neon.h>

#include <cstdint>

#include "conversion/frame_layout.h"

namespace varnolux::turn_rows_neon {

inline uint8x16x2_t Zip8(uint8x16_t a, uint8x16_t b) { return vzipq_u8(a, b); }

inline uint8x16x2_t Zip16(uint8x16_t a, uint8x16_t b) {
  const uint16x8x2_t zipped = vzipq_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b));
  return {{vreinterpretq_u8_u16(zipped.val[0]), vreinterpretq_u8_u16(zipped.val[1])}};
}

inline uint8x16x2_t Zip32(uint8x16_t a, uint8x16_t b) {
  const uint32x4x2_t zipped = vzipq_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b));
  return {{vreinterpretq_u8_u32(zipped.val[0]), vreinterpretq_u8_u32(zipped.val[1])}};
}

/// Stores all 18 columns of the 8 rows that sixteen(row, first) gives, 16
/// bytes of a row from column first on, for first 0 and 2, into the
/// kPixelBytes pixel bytes of a frame record. Each pair of columns is made
/// pixels by pixels(firstColumn, bytes) on the way, where bytes holds columns
/// firstColumn and firstColumn + 1, eight rows each. Columns 0 to 15 are
/// transposed by three rounds of zips (pairs of rows, quads, all 8); columns
/// 16 and 17 come from the high halves of the same rounds over columns 2-17.
template <typename Sixteen, typename Pixels>
[[gnu::always_inline]] inline void StoreColumns(const Sixteen& sixteen, const Pixels& pixels,
                                                std::uint8_t* record) {
  const auto store = [&](int firstColumn, uint8x16_t pair) {
    vst1q_u8(record + PixelIndex(firstColumn, 0), pixels(firstColumn, pair));
  };
  {
    // Rows 0-1, 2-3, 4-5, 6-7: 2 bytes per column, columns 0-7 (val[0]) and 8-15 (val[1]).
    const uint8x16x2_t r01 = Zip8(sixteen(0, 0), sixteen(1, 0)), r23 = Zip8(sixteen(2, 0), sixteen(3, 0));
    const uint8x16x2_t r45 = Zip8(sixteen(4, 0), sixteen(5, 0)), r67 = Zip8(sixteen(6, 0), sixteen(7, 0));
    // Rows 0-3 and 4-7: 4 bytes per column, columns 0-3 and 4-7, 8-11 and 12-15.
    const uint8x16x2_t r0123c0 = Zip16(r01.val[0], r23.val[0]), r0123c8 = Zip16(r01.val[1], r23.val[1]);
    const uint8x16x2_t r4567c0 = Zip16(r45.val[0], r67.val[0]), r4567c8 = Zip16(r45.val[1], r67.val[1]);
    // All 8 rows: 8 bytes per column, two columns per register.
    const uint8x16x2_t c0 = Zip32(r0123c0.val[0], r4567c0.val[0]), c4 = Zip32(r0123c0.val[1], r4567c0.val[1]);
    const uint8x16x2_t c8 = Zip32(r0123c8.val[0], r4567c8.val[0]),
                       c12 = Zip32(r0123c8.val[1], r4567c8.val[1]);
    store(0, c0.val[0]);
    store(2, c0.val[1]);
    store(4, c4.val[0]);
    store(6, c4.val[1]);
    store(8, c8.val[0]);
    store(10, c8.val[1]);
    store(12, c12.val[0]);
    store(14, c12.val[1]);
  }
  constexpr int kLast = kColumns - 16;
  const uint8x16_t r01 = Zip8(sixteen(0, kLast), sixteen(1, kLast)).val[1];
  const uint8x16_t r23 = Zip8(sixteen(2, kLast), sixteen(3, kLast)).val[1];
  const uint8x16_t r45 = Zip8(sixteen(4, kLast), sixteen(5, kLast)).val[1];
  const uint8x16_t r67 = Zip8(sixteen(6, kLast), sixteen(7, kLast)).val[1];
  store(16, Zip32(Zip16(r01, r23).val[1], Zip16(r45, r67).val[1]).val[1]);
}

}  // namespace varnolux::turn_rows_neon
