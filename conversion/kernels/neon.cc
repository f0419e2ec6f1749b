// The block scan in steps of 16 bytes and the row turning in registers, with
// the Advanced SIMD (NEON) steps of ARM processors. The same steps serve
// 64-bit ARM, where every processor has them, and 32-bit ARM, where the
// dispatch asks the processor first.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "conversion/frame_layout.h"
#include "conversion/kernels/block_scan.h"
#include "conversion/kernels/bml_pixel_table.h"
#include "conversion/kernels/kernels.h"

// On 32-bit ARM only what follows may take NEON steps: the shared code above
// (the tail of a block, the CR check), whose inline copies the linker may
// keep for the portable kernel too, stays in the baseline instructions.
#if defined(__arm__)
#pragma GCC target("fpu=neon")
#endif

#include "conversion/kernels/turn_rows_neon.h"

namespace varnolux::kernels {
namespace {

// The bytes of 64 comparisons (0xFF or 0) as 64 bits, byte i as bit i: each
// byte keeps its own bit of eight, and three rounds of pairwise adds gather
// each eight bytes into one.
inline std::uint64_t BitsOf(const uint8x16_t (&matches)[4]) {
  static constexpr std::uint8_t kBitOfByte[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bitOfByte = vld1q_u8(kBitOfByte);
  uint8x8_t pairs[4];
  for (int i = 0; i < 4; ++i) {
    const uint8x16_t bits = vandq_u8(matches[i], bitOfByte);
    pairs[i] = vpadd_u8(vget_low_u8(bits), vget_high_u8(bits));
  }
  const uint8x8_t quads = vpadd_u8(vpadd_u8(pairs[0], pairs[1]), vpadd_u8(pairs[2], pairs[3]));
  return vget_lane_u64(vreinterpret_u64_u8(quads), 0);
}

// a-z are the bytes that lie less than 26 above 'a', unsigned; their case
// bit is taken away.
template <bool kUpperCase>
bool ScanInSixteens(std::span<char> block, std::uint64_t* lineFeeds) {
  const uint8x16_t lineFeed = vdupq_n_u8('\n');
  const uint8x16_t carriageReturn = vdupq_n_u8('\r');
  const uint8x16_t lowerA = vdupq_n_u8('a');
  const uint8x16_t letters = vdupq_n_u8(26);
  const uint8x16_t caseBit = vdupq_n_u8('a' - 'A');
  return ScanInGroups<kUpperCase>(block, lineFeeds, [&](char* group) {
    uint8x16_t lineFeedMatches[4], carriageReturnMatches[4];
    for (int step = 0; step < 4; ++step) {
      auto* const at = reinterpret_cast<std::uint8_t*>(group + 16 * step);
      const uint8x16_t v = vld1q_u8(at);
      lineFeedMatches[step] = vceqq_u8(v, lineFeed);
      carriageReturnMatches[step] = vceqq_u8(v, carriageReturn);
      if constexpr (kUpperCase) {
        const uint8x16_t lower = vcltq_u8(vsubq_u8(v, lowerA), letters);
        vst1q_u8(at, vsubq_u8(v, vandq_u8(lower, caseBit)));
      }
    }
    return GroupBits{BitsOf(lineFeedMatches), BitsOf(carriageReturnMatches)};
  });
}

// Whether any byte of the eight is not 0.
inline bool AnySet(uint8x8_t bytes) { return vget_lane_u64(vreinterpret_u64_u8(bytes), 0) != 0; }

inline uint8x16_t SixteenOf(const char* at) { return vld1q_u8(reinterpret_cast<const std::uint8_t*>(at)); }

// '0' is a dark pixel, every other character 7. Columns 0 and 17 come out
// whole on the way, where one comparison finds a blank among their bytes.
bool StoreBlmRowsNeon(const char* first, std::size_t stride, std::uint8_t* pixels) {
  const uint8x16_t dark = vdupq_n_u8('0');
  const uint8x16_t bright = vdupq_n_u8(7);
  const uint8x16_t space = vdupq_n_u8(' ');
  uint8x8_t blankEnds = vdup_n_u8(0);
  turn_rows_by_zips::StoreColumns<turn_rows_neon::NeonZips>(
      [first, stride](int row, int column) {
        return SixteenOf(first + static_cast<std::size_t>(row) * stride + column);
      },
      [&](int firstColumn, uint8x16_t characters) {
        // A byte is blank when it is at most 32, unsigned.
        if (firstColumn == 0) blankEnds = vorr_u8(blankEnds, vget_low_u8(vcleq_u8(characters, space)));
        if (firstColumn == kColumns - 2)
          blankEnds = vorr_u8(blankEnds, vget_high_u8(vcleq_u8(characters, space)));
        return vbicq_u8(bright, vceqq_u8(characters, dark));
      },
      pixels);
  return !AnySet(blankEnds);
}

// A character from '0' to '?' is a level from 0 to 15, whose pixel the depth's
// sixteen give, looked up eight bytes at a time; a character outside them
// has a level with a high bit set, which fails them all.
bool StoreBmlRowsNeon(const char* const* texts, std::uint8_t depth, std::uint8_t* pixels) {
  const std::uint8_t* const sixteen = kBmlPixelsByLevel[depth].data();
  const uint8x8x2_t table{{vld1_u8(sixteen), vld1_u8(sixteen + 8)}};
  const uint8x16_t zeroCharacter = vdupq_n_u8('0');
  uint8x16_t levelsOr = vdupq_n_u8(0);
  turn_rows_by_zips::StoreColumns<turn_rows_neon::NeonZips>(
      [texts](int row, int first) { return SixteenOf(texts[row] + first); },
      [&](int, uint8x16_t characters) {
        const uint8x16_t levels = vsubq_u8(characters, zeroCharacter);
        levelsOr = vorrq_u8(levelsOr, levels);
        return vcombine_u8(vtbl2_u8(table, vget_low_u8(levels)), vtbl2_u8(table, vget_high_u8(levels)));
      },
      pixels);
  const uint8x16_t outside = vandq_u8(levelsOr, vdupq_n_u8(0xF0));
  return !AnySet(vorr_u8(vget_low_u8(outside), vget_high_u8(outside)));
}

}  // namespace

const Kernels kNeonKernels{Kernel::kNeon, ScanInSixteens<true>, ScanInSixteens<false>, StoreBlmRowsNeon,
                           StoreBmlRowsNeon};

}  // namespace varnolux::kernels
