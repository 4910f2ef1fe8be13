#include "listing/kernels.hpp"

#include <array>

// The one place that knows which kernel sets a build has and which of them
// the processor runs.

#if KORMELT_X86_64_KERNELS
namespace {

bool has_ssse3()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}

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
