#include "listing/kernels.hpp"

#include <array>

// The one place that knows which kernels a build has and which of them the
// processor runs.

#if KORMELT_X86_64_KERNELS
namespace {

const kernel_set sse2_kernels = {"sse2", portable_kernels.put_c_items, portable_kernels.put_asm_items,
                                 put_comment_sse2};
const kernel_set ssse3_kernels = {"ssse3", put_c_items_ssse3, put_asm_items_ssse3, put_comment_sse2};

bool has_ssse3()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}

} // namespace

std::span<const kernel_set* const> usable_kernel_sets()
{
    static const std::array<const kernel_set*, 3> sets = {&portable_kernels, &sse2_kernels, &ssse3_kernels};
    return std::span(sets).first(has_ssse3() ? 3 : 2);
}
#else
std::span<const kernel_set* const> usable_kernel_sets()
{
    static const std::array<const kernel_set*, 1> sets = {&portable_kernels};
    return sets;
}
#endif
