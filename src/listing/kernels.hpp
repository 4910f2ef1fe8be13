#pragma once

// A full record's line made by the kernels of one instruction set: its 16
// items and its comment column are the parts worth wide instructions. Each
// set has a file of its own that makes the whole line with its kernels
// inlined; the portable set runs on every processor, and one place chooses.

#include "listing/line_format.hpp"

#include <cstdint>
#include <span>

// The x86-64 kernels, unless the build asks for the portable code only.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(KORMELT_PORTABLE)
#define KORMELT_X86_64_KERNELS 1
#else
#define KORMELT_X86_64_KERNELS 0
#endif

using full_record = std::span<const std::uint8_t, record_size>;
using full_line_maker = listing_line (*)(full_record record, bool first, bool more_follows);

struct kernel_set {
    const char* name;
    full_line_maker c_line;
    full_line_maker asm_line;
};

// Standard C++ only: items from a table, the comment eight bytes at a time.
extern const kernel_set portable_kernels;

#if KORMELT_X86_64_KERNELS
// Items by SSSE3 byte shuffles, the comment by SSE2 compares.
extern const kernel_set ssse3_kernels;
#endif

// Every set that this build has and this processor runs, the portable one
// first; the last is the fastest.
std::span<const kernel_set* const> usable_kernel_sets();

#if KORMELT_X86_64_KERNELS
// The sets for a processor whose cpuid leaf 1 gives this ECX.
std::span<const kernel_set* const> kernel_sets_for(unsigned leaf_1_ecx);
#endif

// The fastest set this processor runs: the one format_line uses, and the
// record loop for its full records.
const kernel_set& chosen_kernels();

// The line that format_line gives, made with the kernels given; the tests,
// the fuzzer and the benchmark try every set this way.
listing_line format_line_with(const kernel_set& kernels, std::span<const std::uint8_t> record,
                              bool first, bool more_follows, dialect form);

// The comment column of a full record, worked out eight bytes at a time in
// 64-bit words: the portable set's comment kernel.
void put_comment_words(full_record record, char* to);

// The portable code for a record of any size: the line, and the comment.
listing_line portable_line(std::span<const std::uint8_t> record, bool first, bool more_follows,
                           dialect form);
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
