#pragma once

// The two parts of a full record's line that are worth wide instructions:
// its 16 items, each with its trailing comma (80 bytes), and its comment
// column (16 bytes). Each instruction set has a file of its own; the
// portable kernels run on every processor, and one place chooses.

#include "listing/line_format.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

// The x86-64 kernels, unless the build asks for the portable code only.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(KORMELT_PORTABLE)
#define KORMELT_X86_64_KERNELS 1
#else
#define KORMELT_X86_64_KERNELS 0
#endif

// Five bytes an item with its comma: "0x41," or "041H,".
inline constexpr std::size_t item_step = 5;

using full_record = std::span<const std::uint8_t, record_size>;

struct kernel_set {
    const char* name;
    void (*put_c_items)(full_record record, char* to);
    void (*put_asm_items)(full_record record, char* to);
    void (*put_comment)(full_record record, char* to);
};

// Standard C++ only: items from a table, the comment eight bytes at a time.
extern const kernel_set portable_kernels;

// Every set that this build has and this processor runs, the portable one
// first; the last is the fastest.
std::span<const kernel_set* const> usable_kernel_sets();

#if KORMELT_X86_64_KERNELS
void put_comment_sse2(full_record record, char* to);
void put_c_items_ssse3(full_record record, char* to);
void put_asm_items_ssse3(full_record record, char* to);
#endif

// The line that format_line gives, made with the kernels given; the tests,
// the fuzzer and the benchmark try every set this way.
listing_line format_line_with(const kernel_set& kernels, std::span<const std::uint8_t> record,
                              bool first, bool more_follows, dialect form);

// Items and comment of a record of 1 to 15 bytes, the end of a listing.
char* put_items_portable(std::span<const std::uint8_t> record, dialect form, char* to);
void put_comment_portable(std::span<const std::uint8_t> record, char* to);

// Both bytes of every double-byte character, bit i standing for byte i of a
// record. A pair may start wherever a lead byte (0x81 to 0xFE) stands
// before a high byte (0x80 and above); pairs are taken from the left, and
// the second byte of a pair never starts another. So in each run of
// consecutive possible starts, the starts at an even distance from the
// run's first one are taken. Adding the first bit of a run that begins on
// an even bit carries through the run and clears it, which finds those runs
// without a loop, whose exits no branch predictor would foresee on binary
// data: a cleared run keeps its even bits, a run left whole its odd ones.
constexpr unsigned pair_bytes(unsigned starts)
{
    constexpr unsigned even = 0x5555u;
    const unsigned run_firsts = starts & ~(starts << 1);
    const unsigned sum = starts + (run_firsts & even);
    const unsigned taken = starts & (sum ^ even);
    return taken | taken << 1;
}
