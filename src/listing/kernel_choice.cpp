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

// ECX of cpuid leaf 1, in which the processor lists SSSE3. The processor is
// asked with cpuid itself: the compilers' own check needs a runtime library
// that not every toolchain links (Apple's, clang-cl).
#if defined(_MSC_VER)
constexpr unsigned ssse3_bit = 1u << 9;
unsigned cpuid_leaf_1_ecx()
{
    int registers[4] = {}; // EAX, EBX, ECX, EDX
    __cpuid(registers, 1);
    return static_cast<unsigned>(registers[2]);
}
#else
constexpr unsigned ssse3_bit = bit_SSSE3;
unsigned cpuid_leaf_1_ecx()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 ? ecx : 0;
}
#endif

} // namespace

// SSSE3 works on XMM registers, whose state every x86-64 system saves, so
// the system need not be asked too, as it would be for AVX.
std::span<const kernel_set* const> kernel_sets_for(unsigned leaf_1_ecx)
{
    static const std::array<const kernel_set*, 2> sets = {&portable_kernels, &ssse3_kernels};
    return std::span(sets).first((leaf_1_ecx & ssse3_bit) != 0 ? 2 : 1);
}

std::span<const kernel_set* const> usable_kernel_sets()
{
    return kernel_sets_for(cpuid_leaf_1_ecx());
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
