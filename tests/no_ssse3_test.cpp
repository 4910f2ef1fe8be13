// Runs the built tool on an emulated x86-64 processor that has SSE3 but no
// SSSE3, where it must take its portable code rather than die on an illegal
// instruction, and compares its listings with those of the tool run on this
// processor.

#include "cli_scratch.hpp"
#include "listing_model.hpp"

#include <random>

namespace {

#if defined(__x86_64__) && defined(__linux__)
// Text, random bytes, each bidirectional control after a letter and before
// a high byte at every place in a record, and a short last record with a
// pair and a control: every path of every kernel set.
std::string every_path_source()
{
    std::string bytes = "static const char text[] = \"no high bytes here\";\r\n";
    std::mt19937 random(22);
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>(random());
    for (int round = 0; round < 16; ++round)
        for (const std::string& control : model_bidi_controls)
            bytes += 'a' + control + '\xC3';
    bytes.resize(bytes.size() / 16 * 16, 'x');
    return bytes + "z\xE2\x81\xA7\xCF\xB0\xA1/ 7\x81\x80\xFE";
}

TEST(no_ssse3, lists_as_this_processor_does_in_both_dialects)
{
    if (tool_command.size() > 1)
        GTEST_SKIP() << "the tool already runs under an emulator";
#ifdef KORMELT_SANITIZED_TOOL
    GTEST_SKIP() << "qemu-user cannot run a tool built with the sanitizers: their shadow memory takes all RAM";
#endif
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const std::string source = every_path_source();
    write_file(dir / "source.bin", source);
    const std::string console = banner + "Source size: " + std::to_string(source.size()) + " bytes\n";
    for (const char* dialect_switch : {"/C", "/A"}) {
        const run_result here = run_tool(dir, {"source.bin", "here.txt", dialect_switch});
        ASSERT_EQ(here.status, 0) << here.out;
        const std::vector<std::string> emulated = {"qemu-x86_64", "-cpu", "qemu64", tool_command.back()};
        const run_result there = run_tool(dir, {"source.bin", "there.txt", dialect_switch}, emulated);
        ASSERT_NE(there.status, 127) << "qemu-x86_64 is missing: scripts/install-deps test installs it";
        EXPECT_EQ(there.status, 0) << dialect_switch << ": " << there.err;
        EXPECT_EQ(there.out, console);
        EXPECT_TRUE(read_file(dir / "there.txt") == read_file(dir / "here.txt"))
            << dialect_switch << ": the listings differ";
    }
}
#else
TEST(no_ssse3, lists_as_this_processor_does_in_both_dialects)
{
    GTEST_SKIP() << "qemu-x86_64 runs x86-64 Linux programs only";
}
#endif

} // namespace
