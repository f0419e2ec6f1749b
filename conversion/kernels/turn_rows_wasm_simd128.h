/*
 * Gives the shared row turning its WebAssembly steps: each Zip builds its low half and its high
 * half with two separate shuffles, and Store writes the 16 bytes of a register.
 */
#pragma once

// WebAssembly's steps for the shared row turning (turn_rows_by_zips.h): a
// shuffle for each half of a round.
#include <wasm_simd128.h>

#include <cstdint>

#include "conversion/kernels/turn_rows_by_zips.h"

namespace varnolux::turn_rows_wasm_simd128 {

using Halves = turn_rows_by_zips::Halves<v128_t>;

struct WasmZips {
  static Halves Zip8(v128_t a, v128_t b) {
    // Shuffle lanes 0-15 pick from a and 16-31 from b, so 0, 16, 1, 17 gives a[0], b[0], a[1],
    // b[1]: bytes 0-7 of both interleaved.
    return {wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23),
            wasm_i8x16_shuffle(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)};
  }
  static Halves Zip16(v128_t a, v128_t b) {
    return {wasm_i16x8_shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11),
            wasm_i16x8_shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15)};
  }
  static Halves Zip32(v128_t a, v128_t b) {
    return {wasm_i32x4_shuffle(a, b, 0, 4, 1, 5), wasm_i32x4_shuffle(a, b, 2, 6, 3, 7)};
  }
  static void Store(std::uint8_t* at, v128_t bytes) { wasm_v128_store(at, bytes); }
};

}  // namespace varnolux::turn_rows_wasm_simd128
