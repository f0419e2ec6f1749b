#pragma once

// Eight rows of pixels turned into the columns of a frame record in 512-bit
// registers, for the AVX-512BW kernel.
#include <immintrin.h>

#include <cstdint>

#include "conversion/frame_layout.h"

namespace varnolux::turn_rows_avx512bw {

/// Stores all 18 columns of the 8 rows that sixteen(row, first) gives, 16
/// bytes of a row from column first on, for first 0 and 2, into the
/// kPixelBytes pixel bytes of a frame record, column by column. Each byte is
/// made a pixel by pixels(firstColumn, bytes) on the way, where bytes holds
/// columns firstColumn to firstColumn + 7, eight rows each, and firstColumn
/// is 0, 8 or 10, a constant.
///
/// The even rows stand in the four lanes of one register and the odd rows
/// in those of another, so that one round of interleaving within the lanes
/// makes 16-bit pairs of rows 0-1, 2-3, 4-5 and 6-7, a lane each, eight
/// columns a register; one permutation of the 16-bit parts across the lanes
/// puts them in record order. Columns 10 to 17 come the same way from
/// columns 2 to 17, and are stored over the same bytes of columns 10 to 15.
template <typename Sixteen, typename Pixels>
[[gnu::target("avx512bw"), gnu::always_inline]] inline void StoreColumns(const Sixteen& sixteen, const Pixels& pixels,
                                                                         std::uint8_t* record) {
  // The pair of rows 2j, 2j + 1 of column c is 16-bit part 8j + c of the
  // interleaved rows, and part 4c + j of the record's eight columns.
  const __m512i recordOrder = _mm512_set_epi16(31, 23, 15, 7, 30, 22, 14, 6, 29, 21, 13, 5, 28, 20, 12, 4,  //
                                               27, 19, 11, 3, 26, 18, 10, 2, 25, 17, 9, 1, 24, 16, 8, 0);
  const auto everyOtherRow = [&](int row, int first) __attribute__((target("avx512bw"))) {
    __m512i rows = _mm512_castsi128_si512(sixteen(row, first));
    rows = _mm512_inserti32x4(rows, sixteen(row + 2, first), 1);
    rows = _mm512_inserti32x4(rows, sixteen(row + 4, first), 2);
    return _mm512_inserti32x4(rows, sixteen(row + 6, first), 3);
  };
  const auto store = [&](int firstColumn, __m512i pairsInLanes) __attribute__((target("avx512bw"))) {
    const __m512i columns = _mm512_permutexvar_epi16(recordOrder, pairsInLanes);
    _mm512_storeu_si512(record + PixelIndex(firstColumn, 0), pixels(firstColumn, columns));
  };
  const __m512i evenRows = everyOtherRow(0, 0), oddRows = everyOtherRow(1, 0);
  store(0, _mm512_unpacklo_epi8(evenRows, oddRows));
  store(8, _mm512_unpackhi_epi8(evenRows, oddRows));
  constexpr int kLast = kColumns - 16;
  store(kColumns - 8, _mm512_unpackhi_epi8(everyOtherRow(0, kLast), everyOtherRow(1, kLast)));
}

}  // namespace varnolux::turn_rows_avx512bw
