#pragma once

// NEON's steps for the shared row turning (turn_rows_by_zips.h), the
// interleaving of the SSE2 turning: its zips give the low and the high half
// of a round at once.
#include <arm_neon.h>

#include <cstdint>

#include "conversion/kernels/turn_rows_by_zips.h"

namespace varnolux::turn_rows_neon {

using Halves = turn_rows_by_zips::Halves<uint8x16_t>;

struct NeonZips {
  static Halves Zip8(uint8x16_t a, uint8x16_t b) {
    const uint8x16x2_t zipped = vzipq_u8(a, b);
    return {zipped.val[0], zipped.val[1]};
  }
  static Halves Zip16(uint8x16_t a, uint8x16_t b) {
    const uint16x8x2_t zipped = vzipq_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b));
    return {vreinterpretq_u8_u16(zipped.val[0]), vreinterpretq_u8_u16(zipped.val[1])};
  }
  static Halves Zip32(uint8x16_t a, uint8x16_t b) {
    const uint32x4x2_t zipped = vzipq_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b));
    return {vreinterpretq_u8_u32(zipped.val[0]), vreinterpretq_u8_u32(zipped.val[1])};
  }
  static void Store(std::uint8_t* at, uint8x16_t bytes) { vst1q_u8(at, bytes); }
};

}  // namespace varnolux::turn_rows_neon
