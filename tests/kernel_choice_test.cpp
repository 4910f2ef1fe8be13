#include "listing/kernels.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Whether the system's own list of the processor's features names SSSE3;
// false too where there is no such list.
bool system_lists_ssse3()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.starts_with("flags") && (line + ' ').find(" ssse3 ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(kernel_choice, a_processor_with_ssse3_gets_the_ssse3_set)
{
#if KORMELT_X86_64_KERNELS
    if (!system_lists_ssse3()) {
        GTEST_SKIP() << "/proc/cpuinfo is absent or lists no ssse3";
    }
    EXPECT_STREQ(chosen_kernels().name, ssse3_kernels.name);
#else
    GTEST_SKIP() << "this build has no x86-64 kernels";
#endif
}

#if KORMELT_X86_64_KERNELS
// cpuid leaf 1 lists SSSE3 in bit 9 of ECX. Bit 0 is SSE3, which many
// processors without SSSE3 have: the SSSE3 set would kill those with an
// illegal instruction.
TEST(kernel_choice, only_a_processor_that_lists_ssse3_gets_the_ssse3_set)
{
    constexpr unsigned ssse3 = 1u << 9;
    for (const unsigned ecx : {0u, 1u, ~ssse3}) {
        const auto sets = kernel_sets_for(ecx);
        ASSERT_EQ(sets.size(), 1u) << std::hex << ecx;
        EXPECT_STREQ(sets.back()->name, portable_kernels.name);
    }
    for (const unsigned ecx : {ssse3, ~0u}) {
        const auto sets = kernel_sets_for(ecx);
        ASSERT_EQ(sets.size(), 2u) << std::hex << ecx;
        EXPECT_STREQ(sets.front()->name, portable_kernels.name);
        EXPECT_STREQ(sets.back()->name, ssse3_kernels.name);
    }
}
#endif
