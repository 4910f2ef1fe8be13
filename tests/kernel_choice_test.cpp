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
