// Compiles and assembles listings with real toolchains, as strict as they
// go, and checks that the programs and blobs they make hold exactly the
// source bytes. Each compiler and standard builds one program for all
// fixtures, so that the matrix costs one compile a cell; a failure still
// names its fixture.

#include "run_process.hpp"
#include "scratch_folder.hpp"
#include "toolchain_programs.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;

namespace {

std::string readme_include()
{
    return between(read_file(KORMELT_README), "<!-- strict-include -->\n```c\n", "```\n");
}

// Every fixture listed in both dialects, and the programs that include
// them, in one directory for all toolchains; each builds into a directory
// of its own below it.
std::optional<scratch_folder> folder;
fs::path listings;

class listings_environment : public testing::Environment {
    void SetUp() override
    {
        const std::string snippet = readme_include();
        ASSERT_NE(snippet.find("data[]"), std::string::npos) << "README.md shows no strict include";
        ASSERT_NE(snippet.find("\"sample.inc\""), std::string::npos) << "README.md shows no strict include";
        const fs::path dir = folder.emplace("kormelt-toolchain").path();
        for (const fixture& input : fixtures) {
            const std::string name = input.name;
            write_file(dir / (name + ".bin"), input.bytes);
            for (const auto& words : {std::vector<std::string>{KORMELT_BINARY, name + ".bin", name + ".inc", "/C"},
                                      std::vector<std::string>{KORMELT_BINARY, name + ".bin", name + ".asm"}}) {
                const run_result listed = run_process(words, dir);
                ASSERT_EQ(listed.status, 0) << name << ": " << listed.out;
            }
        }
        write_file(dir / "program.c", c_program(snippet));
        write_file(dir / "program.cpp", c_program(snippet));
        write_file(dir / "program.asm", asm_program());
        listings = dir;
    }

    void TearDown() override { folder.reset(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new listings_environment);

struct toolchain {
    std::string name;
    std::vector<std::string> build; // run in the listings' directory
    bool required;                  // else skipped when it is not installed
    bool assembler;                 // makes name/blob.bin, not name/program
};

void PrintTo(const toolchain& tools, std::ostream* out) { *out << tools.name; }

// Every version of gcc from 12 and of clang from 14 offers all ten standards.
std::vector<toolchain> toolchains()
{
    struct compiler {
        std::string name, c, cxx;
        bool required;
    };
    const compiler compilers[] = {{"gcc", "gcc", "g++", true},
                                  {"clang", "clang", "clang++", true},
                                  {"clang_16", "clang-16", "clang++-16", false},
                                  {"clang_19", "clang-19", "clang++-19", false}};
    std::vector<toolchain> list;
    for (const compiler& cc : compilers)
        for (const std::string standard :
             {"c89", "c99", "c11", "c17", "c2x", "c++98", "c++11", "c++17", "c++20", "c++2b"}) {
            const bool cxx = standard.starts_with("c++");
            const std::string name = cc.name + "_" + (cxx ? "cxx" + standard.substr(3) : standard);
            std::vector<std::string> build = {cxx ? cc.cxx : cc.c, "-std=" + standard, "-Wall", "-Wextra", "-Wpedantic",
                                              "-Werror"};
            if (cc.name == "gcc")
                build.push_back("-Wbidi-chars=any");
            build.insert(build.end(), {"-o", name + "/program", cxx ? "program.cpp" : "program.c"});
            list.push_back({name, build, cc.required, false});
        }
    for (const std::string assembler : {"nasm", "yasm"})
        list.push_back({assembler, {assembler, "-f", "bin", "-o", assembler + "/blob.bin", "program.asm"}, true, true});
    return list;
}

class toolchains_take_listings : public testing::TestWithParam<toolchain> {};

TEST_P(toolchains_take_listings, back_to_the_source_bytes)
{
    const toolchain& tools = GetParam();
    ASSERT_FALSE(listings.empty()) << "the listings were not made";
    const fs::path dir = listings / tools.name;
    fs::create_directories(dir);
    const run_result built = run_process(tools.build, listings);
    if (built.status == 127 && !tools.required)
        GTEST_SKIP() << tools.build[0] << " is not installed";
    ASSERT_NE(built.status, 127) << tools.build[0] << " is missing: scripts/install-deps test installs it";
    ASSERT_EQ(built.status, 0) << built.out << built.err;

    if (tools.assembler) {
        // nasm and yasm put the fixtures' bytes one after the other.
        const std::string blob = read_file(dir / "blob.bin");
        std::size_t at = 0;
        for (const fixture& input : fixtures) {
            EXPECT_TRUE(blob.compare(at, input.bytes.size(), input.bytes) == 0) << input.name << " came back changed";
            at += input.bytes.size();
        }
        EXPECT_EQ(blob.size(), at);
    } else {
        const run_result ran = run_process({"./program"}, dir);
        ASSERT_EQ(ran.status, 0) << ran.err;
        for (const fixture& input : fixtures)
            EXPECT_TRUE(read_file(dir / (std::string(input.name) + ".out")) == input.bytes)
                << input.name << " came back changed";
    }
    if (!HasFailure())
        fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(all, toolchains_take_listings, testing::ValuesIn(toolchains()),
                         [](const auto& info) { return info.param.name; });

TEST(strict_include, the_man_page_shows_the_readme_s_lines)
{
    const std::string shown = man_example(read_file(KORMELT_MAN_PAGE), "strict-include");
    ASSERT_NE(shown, "") << "the man page shows no strict include";
    EXPECT_EQ(shown, readme_include());
}

} // namespace
