#include "listing/kernels.hpp"
#include "listing/line_format.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Each item with its trailing comma, padded to eight bytes so that one
// fixed-size copy places it; the next item's copy overwrites the padding.
using item_table = std::array<std::array<char, 8>, 256>;

constexpr item_table make_items(dialect form)
{
    item_table table{};
    for (unsigned b = 0; b < 256; ++b) {
        const char high = hex_digit(b >> 4);
        const char low = hex_digit(b);
        if (form == dialect::c)
            table[b] = {'0', 'x', high, low, ',', 0, 0, 0};
        else
            table[b] = {'0', high, low, 'H', ',', 0, 0, 0};
    }
    return table;
}

constexpr item_table c_items = make_items(dialect::c);
constexpr item_table asm_items = make_items(dialect::assembler);

template <std::size_t Extent>
char* put_items(std::span<const std::uint8_t, Extent> record, const item_table& items, char* to)
{
    for (const std::uint8_t b : record) {
        std::memcpy(to, items[b].data(), sizeof items[b]);
        to += item_step;
    }
    return to;
}

// The comment is worked out eight bytes at a time in 64-bit words, byte i
// of the record in bits 8i to 8i + 7 whatever the byte order. A class of
// bytes is a word with bit 7 set in each byte of the class; the masks keep
// every sum inside its byte.
constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t flag_bits = 0x80 * ones;
constexpr std::uint64_t low_bits = 0x7F * ones;

std::uint64_t swap_bytes(std::uint64_t word)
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
    return std::endian::native == std::endian::little ? word : swap_bytes(word);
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
    return (flags << 1) - (flags >> 7);
}

struct word_classes {
    std::uint64_t high;    // 0x80 and above
    std::uint64_t lead;    // 0x81 to 0xFE: may start a double-byte character
    std::uint64_t visible; // 0x21 to 0x7E but "/": stands for itself
};

word_classes classify(std::uint64_t word)
{
    const std::uint64_t low = word & low_bits;
    const std::uint64_t from_slash = word ^ '/' * ones;
    const std::uint64_t not_slash = ((from_slash & low_bits) + low_bits) | from_slash;
    const std::uint64_t below_7f = ~(low + ones);
    const std::uint64_t high = word & flag_bits;
    return {high, high & (low + low_bits) & below_7f,
            ~word & (low + 0x5F * ones) & below_7f & not_slash & flag_bits};
}

// The bytes of the record's double-byte characters, as whole bytes of the
// two words. starts holds, in whole bytes, the lead bytes whose next byte
// is high. Pairs are taken from the left and the second byte of a pair
// never starts another, so in each run of starts, those at an even
// distance from the run's first one are taken. Adding 1 to the first byte
// of a run that begins on an even byte carries through the whole run and
// clears it, which finds those runs without a loop, whose exits no branch
// predictor would foresee on binary data. The carry crosses into the
// second word as it would in a 128-bit sum.
std::array<std::uint64_t, 2> pair_words(std::uint64_t first_starts, std::uint64_t second_starts)
{
    constexpr std::uint64_t even_bytes = 0x00FF00FF00FF00FFu;
    const std::uint64_t first_runs = first_starts & ~(first_starts << 8);
    const std::uint64_t second_runs = second_starts & ~(second_starts << 8 | first_starts >> 56);
    const std::uint64_t first_sum = first_starts + (first_runs & even_bytes & ones);
    const std::uint64_t carry = first_sum < first_starts ? 1 : 0;
    const std::uint64_t second_sum = second_starts + (second_runs & even_bytes & ones) + carry;
    // A run from an even byte is cleared in the sum and keeps its even bytes;
    // a run from an odd byte is whole in the sum and keeps its odd bytes.
    const std::uint64_t first_taken = first_starts & (first_sum ^ even_bytes);
    const std::uint64_t second_taken = second_starts & (second_sum ^ even_bytes);
    return {first_taken | first_taken << 8, second_taken | second_taken << 8 | first_taken >> 56};
}

// Shown bytes stay, the others become dots.
std::uint64_t comment_word(std::uint64_t word, std::uint64_t shown)
{
    return (word & shown) | ('.' * ones & ~shown);
}

void put_comment_words(const std::uint8_t* record, char* to)
{
    const std::uint64_t low_word = load_word(record);
    const std::uint64_t high_word = load_word(record + 8);
    const word_classes first = classify(low_word);
    const word_classes second = classify(high_word);
    // Text has no high bytes, so no pairs to look for.
    std::array<std::uint64_t, 2> pairs = {0, 0};
    if ((first.high | second.high) != 0) {
        // Byte 7's next byte is the first of the second word.
        const std::uint64_t first_starts = first.lead & (first.high >> 8 | second.high << 56);
        const std::uint64_t second_starts = second.lead & second.high >> 8;
        pairs = pair_words(whole_bytes(first_starts), whole_bytes(second_starts));
    }
    store_word(comment_word(low_word, whole_bytes(first.visible) | pairs[0]), to);
    store_word(comment_word(high_word, whole_bytes(second.visible) | pairs[1]), to + 8);
}
void put_c_items_full(full_record record, char* to)
{
    put_items(record, c_items, to);
}

void put_asm_items_full(full_record record, char* to)
{
    put_items(record, asm_items, to);
}

void put_comment_full(full_record record, char* to)
{
    put_comment_words(record.data(), to);
}

} // namespace

const kernel_set portable_kernels = {"portable", put_c_items_full, put_asm_items_full, put_comment_full};

char* put_items_portable(std::span<const std::uint8_t> record, dialect form, char* to)
{
    return put_items(record, form == dialect::c ? c_items : asm_items, to);
}

// Bytes past the record read as 0, which neither shows nor pairs, so the
// record's own characters come out as if it were alone.
void put_comment_portable(std::span<const std::uint8_t> record, char* to)
{
    std::array<std::uint8_t, record_size> padded{};
    std::memcpy(padded.data(), record.data(), record.size());
    std::array<char, record_size> comment;
    put_comment_words(padded.data(), comment.data());
    std::memcpy(to, comment.data(), record.size());
}
