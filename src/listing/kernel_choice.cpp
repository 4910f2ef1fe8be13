#include "listing/kernels.hpp"

#include <array>

// The one place that knows which kernel sets a build has and which of them
// the processor runs.

#if KORMELT_X86_64_KERNELS
#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif

namespace {

// The processor is asked with cpuid itself: the compilers' own check needs
// a runtime library that not every toolchain links (Apple's, clang-cl).
// SSSE3 works on XMM registers, whose state every x86-64 system saves, so
// the system need not be asked too, as it would be for AVX.
#if defined(_MSC_VER)
bool has_ssse3()
{
    constexpr int ssse3_bit = 1 << 9; // leaf 1, ECX
    int registers[4] = {};            // EAX, EBX, ECX, EDX
    __cpuid(registers, 1);
    return (registers[2] & ssse3_bit) != 0;
}
#else
bool has_ssse3()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
}
#endif

} // namespace

std::span<const kernel_set* const> usable_kernel_sets()
{
    static const std::array<const kernel_set*, 2> sets = {&portable_kernels, &ssse3_kernels};
    return std::span(sets).first(has_ssse3() ? 2 : 1);
}
#else
std::span<const kernel_set* const> usable_kernel_sets()
{
    static const std::array<const kernel_set*, 1> sets = {&portable_kernels};
    return sets;
}
#endif

const kernel_set& chosen_kernels()
{
    static const kernel_set& chosen = *usable_kernel_sets().back();
    return chosen;
}
