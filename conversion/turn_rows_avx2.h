#pragma once

// Eight rows turned into columns in 256-bit registers, for processors that
// have AVX2; callers check for it (BlockIndex::WidestSteps) before calling.
// Built into the files of this folder that are built for x86 only.
#include <immintrin.h>

namespace varnolux::turn_rows {

/// Turns eight rows into columns, each lane on its own. Row r is a register
/// of two lanes of 16 bytes. Pair k of the result holds in its low lane
/// columns 2k and 2k + 1 of the low lanes, eight rows each, and in its high
/// lane the same two columns of the high lanes: the bytes of a frame record's
/// two columns in record order. Three rounds of interleaving, as for 16-byte
/// rows: pairs of rows, then quads, then all eight.
[[gnu::target("avx2"), gnu::always_inline]] inline void TurnEight(const __m256i (&rows)[8], __m256i (&pairs)[8]) {
  const __m256i r01lo = _mm256_unpacklo_epi8(rows[0], rows[1]), r01hi = _mm256_unpackhi_epi8(rows[0], rows[1]);
  const __m256i r23lo = _mm256_unpacklo_epi8(rows[2], rows[3]), r23hi = _mm256_unpackhi_epi8(rows[2], rows[3]);
  const __m256i r45lo = _mm256_unpacklo_epi8(rows[4], rows[5]), r45hi = _mm256_unpackhi_epi8(rows[4], rows[5]);
  const __m256i r67lo = _mm256_unpacklo_epi8(rows[6], rows[7]), r67hi = _mm256_unpackhi_epi8(rows[6], rows[7]);
  const __m256i r0123c0 = _mm256_unpacklo_epi16(r01lo, r23lo), r0123c4 = _mm256_unpackhi_epi16(r01lo, r23lo);
  const __m256i r0123c8 = _mm256_unpacklo_epi16(r01hi, r23hi), r0123c12 = _mm256_unpackhi_epi16(r01hi, r23hi);
  const __m256i r4567c0 = _mm256_unpacklo_epi16(r45lo, r67lo), r4567c4 = _mm256_unpackhi_epi16(r45lo, r67lo);
  const __m256i r4567c8 = _mm256_unpacklo_epi16(r45hi, r67hi), r4567c12 = _mm256_unpackhi_epi16(r45hi, r67hi);
  pairs[0] = _mm256_unpacklo_epi32(r0123c0, r4567c0);
  pairs[1] = _mm256_unpackhi_epi32(r0123c0, r4567c0);
  pairs[2] = _mm256_unpacklo_epi32(r0123c4, r4567c4);
  pairs[3] = _mm256_unpackhi_epi32(r0123c4, r4567c4);
  pairs[4] = _mm256_unpacklo_epi32(r0123c8, r4567c8);
  pairs[5] = _mm256_unpackhi_epi32(r0123c8, r4567c8);
  pairs[6] = _mm256_unpacklo_epi32(r0123c12, r4567c12);
  pairs[7] = _mm256_unpackhi_epi32(r0123c12, r4567c12);
}

}  // namespace varnolux::turn_rows
