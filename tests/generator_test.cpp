// Runs the built kormelt-embed for each row of a table of command lines, in
// a scratch directory of its own, and compares its exact console output,
// exit status and the files it leaves; then what a second run rewrites.

#include "cli_scratch.hpp"

#include <algorithm>
#include <map>
#include <thread>

namespace {

const std::string generator_usage =
    "usage: kormelt-embed [--align <bytes>] [--section <section>] [--text] [--listing]\n"
    "                     [--visibility <visibility>] [--export <macro>] [--stamp <file>]\n"
    "                     <name> <file> <folder>\n"
    "       kormelt-embed --list c|asm <file> <listing>\n";

struct generator_case {
    const char* name;
    std::vector<std::string> args;
    std::string console;
    int status;
};

const std::vector<generator_case> generator_cases = {
    {"no_words", {}, generator_usage + "kormelt-embed: three words follow the options: <name> <file> <folder>\n", 3},
    {"help", {"--help"}, generator_usage, 0},
    {"version", {"--version"}, "kormelt-embed " + tool_version + "\n", 0},
    {"help_among_other_words", {"--help", "logo", "in.bin", "out"}, "kormelt-embed: no such option: --help\n", 3},
    {"unknown_option", {"--align=4", "logo", "in.bin", "out"}, "kormelt-embed: no such option: --align=4\n", 3},
    {"name_not_an_identifier", {"2logo", "in.bin", "out"}, "kormelt-embed: the name is not a C identifier: 2logo\n", 3},
    {"name_with_a_dash", {"logo-2", "in.bin", "out"}, "kormelt-embed: the name is not a C identifier: logo-2\n", 3},
    {"option_without_value", {"logo", "in.bin", "out", "--align"}, generator_usage + "kormelt-embed: three words follow the options: <name> <file> <folder>\n", 3},
    {"align_without_value", {"--align"}, "kormelt-embed: a value must follow --align\n", 3},
    {"align_not_a_power_of_two", {"--align", "24", "logo", "in.bin", "out"},
     "kormelt-embed: --align takes a power of two from 1 to 1073741824, not 24\n", 3},
    {"align_zero", {"--align", "0", "logo", "in.bin", "out"},
     "kormelt-embed: --align takes a power of two from 1 to 1073741824, not 0\n", 3},
    {"align_past_the_bound", {"--align", "2147483648", "logo", "in.bin", "out"},
     "kormelt-embed: --align takes a power of two from 1 to 1073741824, not 2147483648\n", 3},
    {"section_with_a_quote", {"--section", "a\"b", "logo", "in.bin", "out"},
     "kormelt-embed: a section's name is letters, digits and _ . $ , not a\"b\n", 3},
    {"unknown_visibility", {"--visibility", "secret", "logo", "in.bin", "out"},
     "kormelt-embed: --visibility is default, hidden, protected or internal, not secret\n", 3},
    {"export_macro_not_an_identifier", {"--export", "my-lib_EXPORTS", "logo", "in.bin", "out"},
     "kormelt-embed: --export takes a macro's name, not my-lib_EXPORTS\n", 3},
    {"list_in_no_known_dialect", {"--list", "pascal", "in.bin", "out/in.inc"}, "kormelt-embed: --list takes c or asm, not pascal\n", 3},
    {"list_with_a_folder_too", {"--list", "c", "in.bin", "out/in.inc", "out"},
     generator_usage + "kormelt-embed: two words follow --list and its dialect: <file> <listing>\n", 3},
    {"list_of_a_missing_file", {"--list", "c", "missing.bin", "out/in.inc"}, "kormelt-embed: cannot read missing.bin\n", 3},
    {"missing_file", {"logo", "missing.bin", "out"}, "kormelt-embed: cannot read missing.bin\n", 3},
    {"folder_as_file", {"logo", "dir", "out"}, "kormelt-embed: cannot read dir\n", 3},
    {"folder_in_the_way", {"logo", "in.bin", "in.bin/out"}, "kormelt-embed: cannot make the folder in.bin/out\n", 3},
};

void PrintTo(const generator_case& row, std::ostream* out) { *out << row.name; }

class generator_words : public testing::TestWithParam<generator_case> {};

TEST_P(generator_words, print_and_exit_as_expected_and_write_nothing_when_refused)
{
    const generator_case& row = GetParam();
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const run_result result = run_tool(dir, row.args, generator_command);
    EXPECT_EQ(result.out, console_text(row.console));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, row.status);
    EXPECT_FALSE(fs::exists(dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(table, generator_words, testing::ValuesIn(generator_cases),
                         [](const auto& info) { return std::string(info.param.name); });

fs::file_time_type written(const fs::path& file)
{
    return fs::last_write_time(file);
}

TEST(generator, writes_the_copy_the_listing_the_header_and_the_source_and_prints_nothing)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const run_result result =
        run_tool(dir, {"--stamp", "logo.stamp", "--", "logo", "in.bin", "gen/out"}, generator_command);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(dir / "gen/out/logo.bin"), sample);
    EXPECT_EQ(read_file(dir / "gen/out/logo.inc"), sample_c);
    EXPECT_NE(read_file(dir / "gen/out/logo.h").find("extern const size_t logo_size;"), std::string::npos);
    EXPECT_NE(read_file(dir / "gen/out/logo.c").find("18 bytes"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "logo.stamp"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "gen/out"))
        left.push_back(utf8_name(entry.path().filename()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"logo.bin", "logo.c", "logo.h", "logo.inc"}));
}

// The listing alone is the tool's, in a folder made for it, and written
// each time, as a build that compares times expects of its output.
TEST(generator, lists_a_file_alone_in_either_dialect)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    for (const auto& [form, listing] : {std::pair{"c", sample_c}, std::pair{"asm", sample_asm}}) {
        const run_result result = run_tool(dir, {"--list", form, "in.bin", "out/in.inc"}, generator_command);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(read_file(dir / "out/in.inc"), listing) << form;
    }
    EXPECT_FALSE(fs::exists(dir / "out/in.inc.part"));
}

// A file touched but not changed rewrites only the stamp, so that nothing
// is compiled again; a change of the same size rewrites what holds bytes.
TEST(generator, rewrites_only_what_changed)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const std::vector<std::string> words = {"--stamp", "logo.stamp", "logo", "in.bin", "out"};
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    std::map<std::string, fs::file_time_type> before;
    for (const char* file : {"logo.bin", "logo.inc", "logo.h", "logo.c"})
        before[file] = written(dir / "out" / file);
    const fs::file_time_type stamp = written(dir / "logo.stamp");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // a coarse file clock must see it

    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    for (const auto& [file, time] : before)
        EXPECT_EQ(written(dir / "out" / file), time) << file << " was written again";
    EXPECT_NE(written(dir / "logo.stamp"), stamp);

    write_file(dir / "in.bin", "ABCDEFGHIJKLMNOPQ*");
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    for (const char* file : {"logo.bin", "logo.inc", "logo.c"})
        EXPECT_NE(written(dir / "out" / file), before[file]) << file << " kept the old bytes";
    EXPECT_EQ(written(dir / "out/logo.h"), before["logo.h"]);
    EXPECT_EQ(read_file(dir / "out/logo.bin"), "ABCDEFGHIJKLMNOPQ*");
}

} // namespace
