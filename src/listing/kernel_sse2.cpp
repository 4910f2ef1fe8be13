#include "listing/kernels.hpp"

#if KORMELT_X86_64_KERNELS
// SSE2 is part of every x86-64 processor, so this needs no check.

#include <emmintrin.h>

namespace {

__m128i bytes_of(char c)
{
    return _mm_set1_epi8(c);
}

// Bytes 0 to 7 take bits 0 to 7, bytes 8 to 15 bits 8 to 15: 0xFF where
// the bit is set.
__m128i spread_bits(unsigned bits)
{
    __m128i copies = _mm_cvtsi32_si128(static_cast<int>(bits));
    copies = _mm_unpacklo_epi8(copies, copies);
    copies = _mm_unpacklo_epi16(copies, copies);
    copies = _mm_unpacklo_epi32(copies, copies);
    const __m128i bit_of_byte = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    return _mm_cmpeq_epi8(_mm_and_si128(copies, bit_of_byte), bit_of_byte);
}

} // namespace

void put_comment_sse2(full_record record, char* to)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data()));
    // Signed compares: the high bytes are below zero, and v ^ 0x80 maps
    // 0x81..0xFE onto 1..126.
    const __m128i visible = _mm_andnot_si128(_mm_cmpeq_epi8(v, bytes_of('/')),
                                             _mm_and_si128(_mm_cmpgt_epi8(v, bytes_of(0x20)),
                                                           _mm_cmplt_epi8(v, bytes_of(0x7F))));
    const __m128i shifted = _mm_xor_si128(v, bytes_of(static_cast<char>(0x80)));
    const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(shifted, _mm_setzero_si128()),
                                       _mm_cmplt_epi8(shifted, bytes_of(0x7F)));
    // A pair may start at a lead byte whose next byte is high: the sign bit
    // of the next byte.
    const __m128i next = _mm_srli_si128(v, 1);
    const unsigned starts = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(lead, next)));
    const __m128i shown = _mm_or_si128(visible, spread_bits(pair_bytes(starts)));
    // Shown bytes stay, the others become dots.
    const __m128i dots = bytes_of('.');
    const __m128i text = _mm_xor_si128(_mm_and_si128(_mm_xor_si128(v, dots), shown), dots);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), text);
}
#endif
