#include "listing/kernels.hpp"

#if KORMELT_X86_64_KERNELS
// SSSE3 is not part of every x86-64 processor: this code is compiled for it
// alone, and only a processor that has it runs it.

#include "listing/bidi_controls.hpp"
#include "listing/line_layout.hpp"

#include <array>
#include <tmmintrin.h>

#define KORMELT_SSSE3 __attribute__((target("ssse3")))

namespace {

// The 80 bytes of the items of a full record are five vectors. The
// record's 32 hex digits sit in three vectors, digits 0 to 15, 8 to 23 and
// 16 to 31; each item vector takes its digits from one of them by a shuffle
// and its fixed characters ("0x", "H", ",") from a constant.
constexpr std::array<std::size_t, 5> source_of_vector = {0, 0, 1, 2, 2};

struct item_vectors {
    std::array<std::array<std::int8_t, 16>, 5> shuffle;
    std::array<std::array<char, 16>, 5> fixed;
};

constexpr item_vectors make_item_vectors(dialect form)
{
    item_vectors v{};
    const std::size_t first_digit = form == dialect::c ? 2 : 1;
    const char* const pattern = form == dialect::c ? "0x??," : "0??H,";
    for (std::size_t at = 0; at < 80; ++at) {
        const std::size_t k = at / 16;
        const std::size_t i = at % 16;
        const std::size_t column = at % item_step;
        v.shuffle[k][i] = -128; // a shuffle index of -128 gives 0
        if (column == first_digit || column == first_digit + 1) {
            const std::size_t digit = 2 * (at / item_step) + (column - first_digit);
            const std::size_t base = 8 * source_of_vector[k];
            if (digit < base || digit >= base + 16)
                throw "an item vector needs digits from two sources";
            v.shuffle[k][i] = static_cast<std::int8_t>(digit - base);
        } else {
            v.fixed[k][i] = pattern[column];
        }
    }
    return v;
}

constexpr item_vectors c_item_vectors = make_item_vectors(dialect::c);
constexpr item_vectors asm_item_vectors = make_item_vectors(dialect::assembler);

KORMELT_SSSE3 __m128i load(const void* from)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

KORMELT_SSSE3 __m128i bytes_of(char c)
{
    return _mm_set1_epi8(c);
}

template <dialect Form>
KORMELT_SSSE3 char* put_items(full_record record, char* to)
{
    const item_vectors& layout = Form == dialect::c ? c_item_vectors : asm_item_vectors;
    const __m128i digits = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C',
                                         'D', 'E', 'F');
    const __m128i v = load(record.data());
    const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), bytes_of(0x0F)));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(v, bytes_of(0x0F)));
    const __m128i first_half = _mm_unpacklo_epi8(high, low);
    const __m128i second_half = _mm_unpackhi_epi8(high, low);
    const __m128i sources[3] = {first_half, _mm_alignr_epi8(second_half, first_half, 8), second_half};
    for (std::size_t k = 0; k < 5; ++k) {
        const __m128i shuffled = _mm_shuffle_epi8(sources[source_of_vector[k]], load(layout.shuffle[k].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k),
                         _mm_or_si128(load(layout.fixed[k].data()), shuffled));
    }
    return to + record_size * item_step;
}

// Bytes 0 to 7 take bits 0 to 7, bytes 8 to 15 bits 8 to 15: 0xFF where
// the bit is set.
KORMELT_SSSE3 __m128i spread_bits(unsigned bits)
{
    const __m128i copies = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(bits)),
                                            _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    const __m128i bit_of_byte = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    return _mm_cmpeq_epi8(_mm_and_si128(copies, bit_of_byte), bit_of_byte);
}

KORMELT_SSSE3 void put_comment(full_record record, char* to)
{
    const __m128i v = load(record.data());
    // Signed compares: the high bytes are below zero, and v ^ 0x80 maps
    // 0x81..0xFE onto 1..126.
    const __m128i visible = _mm_andnot_si128(_mm_cmpeq_epi8(v, bytes_of('/')),
                                             _mm_and_si128(_mm_cmpgt_epi8(v, bytes_of(0x20)),
                                                           _mm_cmplt_epi8(v, bytes_of(0x7F))));
    __m128i shown = visible;
    unsigned e2_bytes = 0;
    // Text has no high bytes, so no pairs and no controls to look for.
    if (_mm_movemask_epi8(v) != 0) {
        const __m128i shifted = _mm_xor_si128(v, bytes_of(static_cast<char>(0x80)));
        const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(shifted, _mm_setzero_si128()),
                                           _mm_cmplt_epi8(shifted, bytes_of(0x7F)));
        // A pair may start at a lead byte whose next byte is high: the sign
        // bit of the next byte.
        const __m128i next = _mm_srli_si128(v, 1);
        const unsigned starts = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(lead, next)));
        shown = _mm_or_si128(visible, spread_bits(pair_bytes(starts)));
        e2_bytes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, bytes_of(static_cast<char>(0xE2)))));
    }
    // Shown bytes stay, the others become dots.
    const __m128i dots = bytes_of('.');
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_xor_si128(_mm_and_si128(_mm_xor_si128(v, dots), shown), dots));
    if (e2_bytes != 0)
        hide_bidi_controls(to, record_size, e2_bytes);
}

// flatten: the kernels, compiled for SSSE3, are inlined only into a caller
// compiled for it.
KORMELT_SSSE3 __attribute__((flatten)) listing_line c_line(full_record record, bool first, bool more_follows)
{
    return compose<dialect::c, put_items<dialect::c>, put_comment>(record, first, more_follows);
}

KORMELT_SSSE3 __attribute__((flatten)) listing_line asm_line(full_record record, bool first, bool more_follows)
{
    return compose<dialect::assembler, put_items<dialect::assembler>, put_comment>(record, first, more_follows);
}

} // namespace

const kernel_set ssse3_kernels = {"ssse3", c_line, asm_line};
#endif
