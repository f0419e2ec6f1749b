#pragma once

// Eight rows of pixels turned into the columns of a frame record in
// registers, for the WebAssembly SIMD kernel: the interleaving of the NEON
// turning, with shuffles standing for its zips, each half of a round one
// shuffle of its own.
#include <wasm_simd128.h>

#include <cstdint>

#include "conversion/frame_layout.h"

namespace varnolux::turn_rows_wasm_simd128 {

struct Pair {
  v128_t low, high;
};

inline Pair Zip8(v128_t a, v128_t b) {
  return {wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23),
          wasm_i8x16_shuffle(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)};
}

inline Pair Zip16(v128_t a, v128_t b) {
  return {wasm_i16x8_shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11),
          wasm_i16x8_shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15)};
}

inline Pair Zip32(v128_t a, v128_t b) {
  return {wasm_i32x4_shuffle(a, b, 0, 4, 1, 5), wasm_i32x4_shuffle(a, b, 2, 6, 3, 7)};
}

/// Stores all 18 columns of the 8 rows that sixteen(row, first) gives, 16
/// bytes of a row from column first on, for first 0 and 2, into the
/// kPixelBytes pixel bytes of a frame record. Each pair of columns is made
/// pixels by pixels(firstColumn, bytes) on the way, where bytes holds columns
/// firstColumn and firstColumn + 1, eight rows each. Columns 0 to 15 are
/// transposed by three rounds of interleaving (pairs of rows, quads, all 8);
/// columns 16 and 17 come from the high halves of the same rounds over
/// columns 2-17.
template <typename Sixteen, typename Pixels>
[[gnu::always_inline]] inline void StoreColumns(const Sixteen& sixteen, const Pixels& pixels,
                                                std::uint8_t* record) {
  const auto store = [&](int firstColumn, v128_t pair) {
    wasm_v128_store(record + PixelIndex(firstColumn, 0), pixels(firstColumn, pair));
  };
  {
    // Rows 0-1, 2-3, 4-5, 6-7: 2 bytes per column, columns 0-7 (low) and 8-15 (high).
    const Pair r01 = Zip8(sixteen(0, 0), sixteen(1, 0)), r23 = Zip8(sixteen(2, 0), sixteen(3, 0));
    const Pair r45 = Zip8(sixteen(4, 0), sixteen(5, 0)), r67 = Zip8(sixteen(6, 0), sixteen(7, 0));
    // Rows 0-3 and 4-7: 4 bytes per column, columns 0-3 and 4-7, 8-11 and 12-15.
    const Pair r0123c0 = Zip16(r01.low, r23.low), r0123c8 = Zip16(r01.high, r23.high);
    const Pair r4567c0 = Zip16(r45.low, r67.low), r4567c8 = Zip16(r45.high, r67.high);
    // All 8 rows: 8 bytes per column, two columns per register.
    const Pair c0 = Zip32(r0123c0.low, r4567c0.low), c4 = Zip32(r0123c0.high, r4567c0.high);
    const Pair c8 = Zip32(r0123c8.low, r4567c8.low), c12 = Zip32(r0123c8.high, r4567c8.high);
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
  const v128_t r01 = Zip8(sixteen(0, kLast), sixteen(1, kLast)).high;
  const v128_t r23 = Zip8(sixteen(2, kLast), sixteen(3, kLast)).high;
  const v128_t r45 = Zip8(sixteen(4, kLast), sixteen(5, kLast)).high;
  const v128_t r67 = Zip8(sixteen(6, kLast), sixteen(7, kLast)).high;
  store(16, Zip32(Zip16(r01, r23).high, Zip16(r45, r67).high).high);
}

}  // namespace varnolux::turn_rows_wasm_simd128
