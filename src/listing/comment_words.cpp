#include "listing/bidi_controls.hpp"
#include "listing/kernels.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace {

// The comment is worked out eight bytes at a time in 64-bit words, byte i
// of the record in bits 8i to 8i + 7 whatever the byte order. A class of
// bytes is a word with bit 7 set in each byte of the class; the masks keep
// every sum inside its byte.
constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t flag_bits = 0x80 * ones;
constexpr std::uint64_t low_bits = 0x7F * ones;

// Called on big-endian processors only; clang warns of it elsewhere.
[[maybe_unused]] std::uint64_t swap_bytes(std::uint64_t word)
{
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, word >>= 8)
        swapped = swapped << 8 | (word & 0xFFu);
    return swapped;
}

std::uint64_t load_word(const std::uint8_t* from)
{
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    if constexpr (std::endian::native != std::endian::little)
        word = swap_bytes(word);
    return word;
}

void store_word(std::uint64_t word, char* to)
{
    if constexpr (std::endian::native != std::endian::little)
        word = swap_bytes(word);
    std::memcpy(to, &word, sizeof word);
}

// 0xFF in each byte of the class, 0 elsewhere.
std::uint64_t whole_bytes(std::uint64_t flags)
{
    return (flags >> 7) * 0xFF;
}

// Bit i of the result stands for byte i of the class: the product moves
// bit 8i + 7 to bit 56 + i, and no two of its terms meet.
unsigned gather_bits(std::uint64_t flags)
{
    return static_cast<unsigned>(flags * 0x0002040810204081u >> 56);
}

// Byte i is 0xFF where bit i of the index is set.
constexpr std::array<std::uint64_t, 256> make_byte_masks()
{
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned i = 0; i < 8; ++i)
            if ((bits >> i & 1u) != 0)
                masks[bits] |= std::uint64_t{0xFF} << (8 * i);
    return masks;
}

constexpr std::array<std::uint64_t, 256> byte_masks = make_byte_masks();

struct word_classes {
    std::uint64_t visible; // 0x21 to 0x7E but "/": stands for itself
    std::uint64_t lead;    // 0x81 to 0xFE: may start a double-byte character
};

word_classes classify(std::uint64_t word)
{
    const std::uint64_t low = word & low_bits;
    const std::uint64_t from_slash = word ^ '/' * ones;
    const std::uint64_t not_slash = ((from_slash & low_bits) + low_bits) | from_slash;
    const std::uint64_t below_7f = ~(low + ones);
    return {(low + 0x5F * ones) & below_7f & not_slash & ~word & flag_bits,
            (low + low_bits) & below_7f & word & flag_bits};
}

// Bit 7 set in each byte that is E2, the first byte of every bidirectional
// control; exact, as no sum carries into the next byte.
std::uint64_t e2_flags(std::uint64_t word)
{
    const std::uint64_t from_e2 = word ^ 0xE2 * ones;
    return ~(((from_e2 & low_bits) + low_bits) | from_e2) & flag_bits;
}

// Shown bytes stay, the others become dots.
std::uint64_t comment_word(std::uint64_t word, std::uint64_t shown)
{
    constexpr std::uint64_t dots = '.' * ones;
    return ((word ^ dots) & shown) ^ dots;
}

} // namespace

void put_comment_words(full_record record, char* to)
{
    const std::uint64_t low_word = load_word(record.data());
    const std::uint64_t high_word = load_word(record.data() + 8);
    const word_classes first = classify(low_word);
    const word_classes second = classify(high_word);
    // Text has no high bytes, so no pairs and no controls to look for.
    unsigned pairs = 0;
    std::uint64_t low_e2 = 0;
    std::uint64_t high_e2 = 0;
    if (((low_word | high_word) & flag_bits) != 0) {
        // A pair may start at a lead byte whose next byte is high; byte 7's
        // next byte is the first of the second word.
        const std::uint64_t first_starts = first.lead & (low_word >> 8 | high_word << 56);
        const std::uint64_t second_starts = second.lead & high_word >> 8;
        pairs = pair_bytes(gather_bits(first_starts) | gather_bits(second_starts) << 8);
        low_e2 = e2_flags(low_word);
        high_e2 = e2_flags(high_word);
    }
    store_word(comment_word(low_word, whole_bytes(first.visible) | byte_masks[pairs & 0xFFu]), to);
    store_word(comment_word(high_word, whole_bytes(second.visible) | byte_masks[pairs >> 8]), to + 8);
    if ((low_e2 | high_e2) != 0)
        hide_bidi_controls(to, record_size, gather_bits(low_e2) | gather_bits(high_e2) << 8);
}
