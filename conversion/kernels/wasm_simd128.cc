// The block scan in steps of 16 bytes and the row turning in registers, with
// the 128-bit SIMD steps of WebAssembly. A module either has them or does not
// load, so a build for the web takes this kernel always.
#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

#include "conversion/frame_layout.h"
#include "conversion/kernels/block_scan.h"
#include "conversion/kernels/bml_pixel_table.h"
#include "conversion/kernels/kernels.h"
#include "conversion/kernels/turn_rows_wasm_simd128.h"

namespace varnolux::kernels {
namespace {

inline v128_t SixteenOf(const char* at) { return wasm_v128_load(at); }

// The bytes of 64 comparisons (0xFF or 0) as 64 bits, byte i as bit i.
inline std::uint64_t BitsOf(const v128_t (&matches)[4]) {
  return std::uint64_t{wasm_i8x16_bitmask(matches[0])} | std::uint64_t{wasm_i8x16_bitmask(matches[1])} << 16 |
         std::uint64_t{wasm_i8x16_bitmask(matches[2])} << 32 |
         std::uint64_t{wasm_i8x16_bitmask(matches[3])} << 48;
}

// a-z are the bytes that lie less than 26 above 'a', unsigned; their case
// bit is taken away.
template <bool kUpperCase>
bool ScanInSixteens(std::span<char> block, std::uint64_t* lineFeeds) {
  const v128_t lineFeed = wasm_i8x16_splat('\n');
  const v128_t carriageReturn = wasm_i8x16_splat('\r');
  const v128_t lowerA = wasm_i8x16_splat('a');
  const v128_t letters = wasm_i8x16_splat(26);
  const v128_t caseBit = wasm_i8x16_splat('a' - 'A');
  return ScanInGroups<kUpperCase>(block, lineFeeds, [&](char* group) {
    v128_t lineFeedMatches[4], carriageReturnMatches[4];
    for (int step = 0; step < 4; ++step) {
      char* const at = group + 16 * step;
      const v128_t v = SixteenOf(at);
      lineFeedMatches[step] = wasm_i8x16_eq(v, lineFeed);
      carriageReturnMatches[step] = wasm_i8x16_eq(v, carriageReturn);
      if constexpr (kUpperCase) {
        const v128_t lower = wasm_u8x16_lt(wasm_i8x16_sub(v, lowerA), letters);
        wasm_v128_store(at, wasm_i8x16_sub(v, wasm_v128_and(lower, caseBit)));
      }
    }
    return GroupBits{BitsOf(lineFeedMatches), BitsOf(carriageReturnMatches)};
  });
}

// '0' is a dark pixel, every other character 7. Columns 0 and 17 come out
// whole on the way, the low and the high half of their pairs, where one
// comparison finds a blank among their bytes.
bool StoreBlmRowsWasmSimd128(const char* first, std::size_t stride, std::uint8_t* pixels) {
  const v128_t dark = wasm_i8x16_splat('0');
  const v128_t bright = wasm_i8x16_splat(7);
  const v128_t space = wasm_i8x16_splat(' ');
  std::uint32_t blankEnds = 0;
  turn_rows_by_zips::StoreColumns<turn_rows_wasm_simd128::WasmZips>(
      [first, stride](int row, int column) {
        return SixteenOf(first + static_cast<std::size_t>(row) * stride + column);
      },
      [&](int firstColumn, v128_t characters) {
        // A byte is blank when it is at most 32, unsigned.
        if (firstColumn == 0) blankEnds |= wasm_i8x16_bitmask(wasm_u8x16_le(characters, space)) & 0x00FF;
        if (firstColumn == kColumns - 2)
          blankEnds |= wasm_i8x16_bitmask(wasm_u8x16_le(characters, space)) & 0xFF00;
        return wasm_v128_andnot(bright, wasm_i8x16_eq(characters, dark));
      },
      pixels);
  return blankEnds == 0;
}

// A character from '0' to '?' is a level from 0 to 15, whose pixel the
// depth's sixteen give, looked up sixteen bytes at a time; a character
// outside them has a level with a high bit set, which fails them all.
bool StoreBmlRowsWasmSimd128(const char* const* texts, std::uint8_t depth, std::uint8_t* pixels) {
  const v128_t table = wasm_v128_load(kBmlPixelsByLevel[depth].data());
  const v128_t zeroCharacter = wasm_i8x16_splat('0');
  v128_t levelsOr = wasm_i8x16_splat(0);
  turn_rows_by_zips::StoreColumns<turn_rows_wasm_simd128::WasmZips>(
      [texts](int row, int first) { return SixteenOf(texts[row] + first); },
      [&](int, v128_t characters) {
        const v128_t levels = wasm_i8x16_sub(characters, zeroCharacter);
        levelsOr = wasm_v128_or(levelsOr, levels);
        return wasm_i8x16_swizzle(table, levels);
      },
      pixels);
  return !wasm_v128_any_true(wasm_v128_and(levelsOr, wasm_i8x16_splat(static_cast<std::int8_t>(0xF0))));
}

}  // namespace

const Kernels kWasmSimd128Kernels{Kernel::kWasmSimd128, ScanInSixteens<true>, ScanInSixteens<false>,
                                  StoreBlmRowsWasmSimd128, StoreBmlRowsWasmSimd128};

}  // namespace varnolux::kernels
