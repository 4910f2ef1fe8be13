#include "listing/kernels.hpp"

#if KORMELT_X86_64_KERNELS
// SSE2 is part of every x86-64 processor, so this needs no check.

#include <emmintrin.h>

void put_comment_sse2(full_record record, char* to)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data()));
    // Signed compares: v itself puts the high bytes below zero, v ^ 0x80
    // maps 0x81..0xFE onto 1..126.
    const __m128i shifted = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(shifted, _mm_setzero_si128()),
                                       _mm_cmplt_epi8(shifted, _mm_set1_epi8(127)));
    const __m128i visible = _mm_andnot_si128(
        _mm_cmpeq_epi8(v, _mm_set1_epi8('/')),
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F))));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
    const unsigned pairs = pair_bytes(static_cast<unsigned>(_mm_movemask_epi8(lead)) & high >> 1);
    // Each bit of the pairs to a whole byte: bytes 0 to 7 get the low eight
    // bits, bytes 8 to 15 the high ones, and each byte keeps its own bit.
    __m128i copies = _mm_cvtsi32_si128(static_cast<int>(pairs));
    copies = _mm_unpacklo_epi8(copies, copies);
    copies = _mm_unpacklo_epi16(copies, copies);
    copies = _mm_unpacklo_epi32(copies, copies);
    const __m128i bit_of_byte = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    const __m128i pair_mask = _mm_cmpeq_epi8(_mm_and_si128(copies, bit_of_byte), bit_of_byte);
    const __m128i shown = _mm_or_si128(visible, pair_mask);
    const __m128i text = _mm_or_si128(_mm_and_si128(shown, v), _mm_andnot_si128(shown, _mm_set1_epi8('.')));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), text);
}
#endif
