#pragma once

// Eight rows of pixels turned into the columns of a frame record in
// registers, for the SSE2 kernel.
#include <emmintrin.h>

#include <cstdint>

#include "conversion/frame_layout.h"

namespace varnolux::turn_rows {

// Two whole columns of 8 rows are 16 consecutive bytes of the frame record.
inline void StoreColumnPair(std::uint8_t* pixels, int firstColumn, __m128i pair) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + PixelIndex(firstColumn, 0)), pair);
}

/// Stores all 18 columns of the 8 rows that sixteen(row, first) gives, 16
/// bytes of a row from column first on, for first 0 and 2, into the
/// kPixelBytes pixel bytes of a frame record, column by column. Each byte is
/// made a pixel by pixels(firstColumn, bytes) on the way, where bytes holds
/// columns firstColumn and firstColumn + 1, eight rows each, and firstColumn
/// is a constant. Columns 0 to 15
/// are transposed by three rounds of interleaving: pairs of rows, then quads,
/// then all 8, whose round gives whole columns, two to a register, in record
/// order. Columns 16 and 17 come the same way from columns 2-17, of which
/// only the high halves of each round are needed.
template <typename Sixteen, typename Pixels>
void StoreColumns(const Sixteen& sixteen, const Pixels& pixels, std::uint8_t* record) {
  const auto store = [&](int firstColumn, __m128i pair) {
    StoreColumnPair(record, firstColumn, pixels(firstColumn, pair));
  };
  {
    const __m128i row0 = sixteen(0, 0), row1 = sixteen(1, 0), row2 = sixteen(2, 0), row3 = sixteen(3, 0);
    const __m128i row4 = sixteen(4, 0), row5 = sixteen(5, 0), row6 = sixteen(6, 0), row7 = sixteen(7, 0);
    // Rows 0-1, 2-3, 4-5, 6-7: 2 bytes per column, columns 0-7 (lo) and 8-15 (hi).
    const __m128i r01lo = _mm_unpacklo_epi8(row0, row1), r01hi = _mm_unpackhi_epi8(row0, row1);
    const __m128i r23lo = _mm_unpacklo_epi8(row2, row3), r23hi = _mm_unpackhi_epi8(row2, row3);
    const __m128i r45lo = _mm_unpacklo_epi8(row4, row5), r45hi = _mm_unpackhi_epi8(row4, row5);
    const __m128i r67lo = _mm_unpacklo_epi8(row6, row7), r67hi = _mm_unpackhi_epi8(row6, row7);
    // Rows 0-3 and 4-7: 4 bytes per column, columns 0-3, 4-7, 8-11 and 12-15.
    const __m128i r0123c0 = _mm_unpacklo_epi16(r01lo, r23lo), r0123c4 = _mm_unpackhi_epi16(r01lo, r23lo);
    const __m128i r0123c8 = _mm_unpacklo_epi16(r01hi, r23hi), r0123c12 = _mm_unpackhi_epi16(r01hi, r23hi);
    const __m128i r4567c0 = _mm_unpacklo_epi16(r45lo, r67lo), r4567c4 = _mm_unpackhi_epi16(r45lo, r67lo);
    const __m128i r4567c8 = _mm_unpacklo_epi16(r45hi, r67hi), r4567c12 = _mm_unpackhi_epi16(r45hi, r67hi);
    // All 8 rows: 8 bytes per column, two columns per register.
    store(0, _mm_unpacklo_epi32(r0123c0, r4567c0));
    store(2, _mm_unpackhi_epi32(r0123c0, r4567c0));
    store(4, _mm_unpacklo_epi32(r0123c4, r4567c4));
    store(6, _mm_unpackhi_epi32(r0123c4, r4567c4));
    store(8, _mm_unpacklo_epi32(r0123c8, r4567c8));
    store(10, _mm_unpackhi_epi32(r0123c8, r4567c8));
    store(12, _mm_unpacklo_epi32(r0123c12, r4567c12));
    store(14, _mm_unpackhi_epi32(r0123c12, r4567c12));
  }
  constexpr int kLast = kColumns - 16;
  const __m128i r01 = _mm_unpackhi_epi8(sixteen(0, kLast), sixteen(1, kLast));
  const __m128i r23 = _mm_unpackhi_epi8(sixteen(2, kLast), sixteen(3, kLast));
  const __m128i r45 = _mm_unpackhi_epi8(sixteen(4, kLast), sixteen(5, kLast));
  const __m128i r67 = _mm_unpackhi_epi8(sixteen(6, kLast), sixteen(7, kLast));
  store(16, _mm_unpackhi_epi32(_mm_unpackhi_epi16(r01, r23), _mm_unpackhi_epi16(r45, r67)));
}

}  // namespace varnolux::turn_rows
