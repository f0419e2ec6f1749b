#include "conversion/frame_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnolux {
namespace {

#if defined(__SSE2__)

__m128i LoadFirstSixteen(const FrameRows::Row& row) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data()));
}

// Two whole columns of 8 rows are 16 consecutive bytes of the frame record.
void StoreColumnPair(FrameBuffer& frame, int firstColumn, __m128i pair) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&frame.At(firstColumn, 0)), pair);
}

// Columns 0 to 15 of the 8 rows, transposed in registers by three rounds of
// interleaving: pairs of rows, then quads, then all 8. With 8 rows the third
// round already gives whole columns, two to a register, in record order.
void CopyFirstSixteenColumns(const FrameRows& rows, FrameBuffer& frame) {
  const __m128i row0 = LoadFirstSixteen(rows.At(0)), row1 = LoadFirstSixteen(rows.At(1));
  const __m128i row2 = LoadFirstSixteen(rows.At(2)), row3 = LoadFirstSixteen(rows.At(3));
  const __m128i row4 = LoadFirstSixteen(rows.At(4)), row5 = LoadFirstSixteen(rows.At(5));
  const __m128i row6 = LoadFirstSixteen(rows.At(6)), row7 = LoadFirstSixteen(rows.At(7));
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
  StoreColumnPair(frame, 0, _mm_unpacklo_epi32(r0123c0, r4567c0));
  StoreColumnPair(frame, 2, _mm_unpackhi_epi32(r0123c0, r4567c0));
  StoreColumnPair(frame, 4, _mm_unpacklo_epi32(r0123c4, r4567c4));
  StoreColumnPair(frame, 6, _mm_unpackhi_epi32(r0123c4, r4567c4));
  StoreColumnPair(frame, 8, _mm_unpacklo_epi32(r0123c8, r4567c8));
  StoreColumnPair(frame, 10, _mm_unpackhi_epi32(r0123c8, r4567c8));
  StoreColumnPair(frame, 12, _mm_unpacklo_epi32(r0123c12, r4567c12));
  StoreColumnPair(frame, 14, _mm_unpackhi_epi32(r0123c12, r4567c12));
}

// Columns 16 and 17 in the same way, from each row's last 16 bytes (columns
// 2-17): of these only the high halves of each round are needed, and the
// last round's high half holds the two columns whole.
void CopyLastTwoColumns(const FrameRows& rows, FrameBuffer& frame) {
  const auto lastSixteen = [&](int row) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.At(row).data() + kColumns - 16));
  };
  const __m128i r01 = _mm_unpackhi_epi8(lastSixteen(0), lastSixteen(1));
  const __m128i r23 = _mm_unpackhi_epi8(lastSixteen(2), lastSixteen(3));
  const __m128i r45 = _mm_unpackhi_epi8(lastSixteen(4), lastSixteen(5));
  const __m128i r67 = _mm_unpackhi_epi8(lastSixteen(6), lastSixteen(7));
  StoreColumnPair(frame, 16, _mm_unpackhi_epi32(_mm_unpackhi_epi16(r01, r23), _mm_unpackhi_epi16(r45, r67)));
}

constexpr int kVectorColumns = kColumns;
#else
constexpr int kVectorColumns = 0;
#endif

}  // namespace

// The rows arrive one after another, but the frame record is column by
// column: the staged rows are transposed once per frame.
void FrameRows::CopyTo(FrameBuffer& frame) const {
#if defined(__SSE2__)
  CopyFirstSixteenColumns(*this, frame);
  CopyLastTwoColumns(*this, frame);
#endif
  for (int column = kVectorColumns; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) frame.At(column, row) = At(row)[static_cast<std::size_t>(column)];
  }
}

}  // namespace varnolux
