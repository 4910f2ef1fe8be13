#include "listing/kernels.hpp"

#if KORMELT_X86_64_KERNELS
// SSSE3 is not part of every x86-64 processor: this code is compiled for it
// alone, and only a processor that has it runs it.

#include <array>
#include <tmmintrin.h>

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

__attribute__((target("ssse3"))) __m128i load(const void* from)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

__attribute__((target("ssse3"))) void put_items(full_record record, const item_vectors& layout, char* to)
{
    const __m128i digits = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C',
                                         'D', 'E', 'F');
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i v = load(record.data());
    const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(v, nibble));
    const __m128i first_half = _mm_unpacklo_epi8(high, low);
    const __m128i second_half = _mm_unpackhi_epi8(high, low);
    const __m128i sources[3] = {first_half, _mm_alignr_epi8(second_half, first_half, 8), second_half};
    for (std::size_t k = 0; k < 5; ++k) {
        const __m128i shuffled = _mm_shuffle_epi8(sources[source_of_vector[k]], load(layout.shuffle[k].data()));
        const __m128i item_bytes = _mm_or_si128(load(layout.fixed[k].data()), shuffled);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k), item_bytes);
    }
}

} // namespace

__attribute__((target("ssse3"))) void put_c_items_ssse3(full_record record, char* to)
{
    put_items(record, c_item_vectors, to);
}

__attribute__((target("ssse3"))) void put_asm_items_ssse3(full_record record, char* to)
{
    put_items(record, asm_item_vectors, to);
}
#endif
