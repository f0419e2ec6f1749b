#pragma once

// Eight rows of pixels turned into the columns of a frame record in 256-bit
// registers, for the AVX2 kernel and the wider ones.
#include <immintrin.h>

#include <cstdint>

#include "conversion/frame_layout.h"

namespace varnolux::turn_rows_avx2 {

/// Stores all 18 columns of the 8 rows that sixteen(row, first) gives, 16
/// bytes of a row from column first on, for first 0 and 2, into the
/// kPixelBytes pixel bytes of a frame record, column by column. Each byte is
/// made a pixel by pixels(firstColumn, bytes) on the way, where bytes holds
/// columns firstColumn to firstColumn + 3, eight rows each, and firstColumn
/// is 0, 4, 8, 12 or 14, a constant.
///
/// Row k and row k + 4 share a register, one a lane, so that two rounds of
/// interleaving within the lanes (pairs of rows, then quads) leave four
/// columns of rows 0-3 in the low lane and of rows 4-7 in the high one, 32
/// bits a column; one permutation of the 32-bit parts puts them in record
/// order. Columns 14 to 17 come the same way from columns 2 to 17, of which
/// only the high halves of each round are needed, and are stored over the
/// same bytes of columns 14 and 15.
template <typename Sixteen, typename Pixels>
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreColumns(const Sixteen& sixteen,
                                                                     const Pixels& pixels,
                                                                     std::uint8_t* record) {
  const __m256i recordOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const auto rowsAndRowsBelow = [&](int row, int first) __attribute__((target("avx2"))) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(sixteen(row, first)), sixteen(row + 4, first), 1);
  };
  const auto store = [&](int firstColumn, __m256i columnsInLanes) __attribute__((target("avx2"))) {
    const __m256i columns = _mm256_permutevar8x32_epi32(columnsInLanes, recordOrder);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(record + PixelIndex(firstColumn, 0)),
                        pixels(firstColumn, columns));
  };
  // The last columns are read first: every read before the first store, so
  // that nothing read need be read again after the record is written to.
  constexpr int kLast = kColumns - 16;
  const __m256i lastPairs01 = _mm256_unpackhi_epi8(rowsAndRowsBelow(0, kLast), rowsAndRowsBelow(1, kLast));
  const __m256i lastPairs23 = _mm256_unpackhi_epi8(rowsAndRowsBelow(2, kLast), rowsAndRowsBelow(3, kLast));
  const __m256i lastQuads = _mm256_unpackhi_epi16(lastPairs01, lastPairs23);
  const __m256i rows04 = rowsAndRowsBelow(0, 0), rows15 = rowsAndRowsBelow(1, 0);
  const __m256i rows26 = rowsAndRowsBelow(2, 0), rows37 = rowsAndRowsBelow(3, 0);
  // Rows 0-1 (and 4-5), 2-3 (and 6-7): 2 bytes a column, columns 0-7 (lo) and 8-15 (hi).
  const __m256i pairs01lo = _mm256_unpacklo_epi8(rows04, rows15),
                pairs01hi = _mm256_unpackhi_epi8(rows04, rows15);
  const __m256i pairs23lo = _mm256_unpacklo_epi8(rows26, rows37),
                pairs23hi = _mm256_unpackhi_epi8(rows26, rows37);
  // Rows 0-3 (and 4-7): 4 bytes a column, four columns a register.
  store(0, _mm256_unpacklo_epi16(pairs01lo, pairs23lo));
  store(4, _mm256_unpackhi_epi16(pairs01lo, pairs23lo));
  store(8, _mm256_unpacklo_epi16(pairs01hi, pairs23hi));
  store(12, _mm256_unpackhi_epi16(pairs01hi, pairs23hi));
  store(kColumns - 4, lastQuads);
}

}  // namespace varnolux::turn_rows_avx2
