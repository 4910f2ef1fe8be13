// Runs the built tool for each row of a table of command lines, in a scratch
// directory of its own, and compares its exact console output, exit status
// and files.

#include "cli_scratch.hpp"

#include <functional>
#include <map>

namespace {

// Every name in the directory with the content of its file ("" for a
// directory), so that a run can be shown to have changed nothing else.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[utf8_name(entry.path().filename())] = entry.is_directory() ? "" : read_file(entry.path());
    return files;
}

struct cli_case {
    const char* name;
    std::vector<std::string> args;
    std::string printed; // all of it: the banner first, but for what a lone word asks
    int status;
    std::optional<std::string> listing; // content of the new target, or no new file at all
    std::function<void(const fs::path&)> setup = nullptr;
    const char* console = nullptr; // a file here that standard output is appended to
};

const char* const same_as_console = "Target and standard output are the same file\n";

// Output of an earlier command, which a refused run must leave in place.
void write_console(const fs::path& dir)
{
    write_file(dir / "console.txt", "earlier output\n");
}

// Names the row in a failure, instead of its bytes.
void PrintTo(const cli_case& row, std::ostream* out)
{
    *out << row.name;
}


std::vector<cli_case> make_cli_cases()
{
    std::vector<cli_case> cases = {
        {"no_arguments", {}, banner + usage, 3, std::nullopt},
        {"source_only", {"in.bin"}, banner + usage, 3, std::nullopt},
        // A lone word that asks gets its answer alone, as other tools give it.
        {"help", {"--help"}, usage, 0, std::nullopt},
        {"help_short", {"-h"}, usage, 0, std::nullopt},
        {"help_slash_question_mark", {"/?"}, usage, 0, std::nullopt},
        {"version", {"--version"}, "kormelt " + tool_version + "\n", 0, std::nullopt},
        {"only_whole_words_ask", {"--versions"}, banner + usage, 3, std::nullopt},
        // With a second word, a word that asks is a name like any other.
        {"help_word_as_source", {"--help", "out.txt"}, banner + converted, 0, sample_asm,
         [](const fs::path& dir) { write_sample_as(dir, "--help"); }},
        {"version_word_as_target", {"in.bin", "--version", "/C"}, banner + converted, 0, sample_c},
        {"two_names_give_asm", {"in.bin", "out.txt"}, banner + converted, 0, sample_asm},
        {"slash_C", {"in.bin", "out.txt", "/C"}, banner + converted, 0, sample_c},
        {"slash_c", {"in.bin", "out.txt", "/c"}, banner + converted, 0, sample_c},
        {"slash_C_and_more", {"in.bin", "out.txt", "/Cfoo"}, banner + converted, 0, sample_c},
        {"dash_C_is_asm", {"in.bin", "out.txt", "-C"}, banner + converted, 0, sample_asm},
        {"slash_A_is_asm", {"in.bin", "out.txt", "/A"}, banner + converted, 0, sample_asm},
        {"lone_slash_is_asm", {"in.bin", "out.txt", "/"}, banner + converted, 0, sample_asm},
        {"empty_word_is_asm", {"in.bin", "out.txt", ""}, banner + converted, 0, sample_asm},
        {"fifth_word_ignored", {"in.bin", "out.txt", "/C", "/A"}, banner + converted, 0, sample_c},
        {"empty_source", {"empty.bin", "out.txt", "/C"}, banner + "Source size: 0 bytes\n", 0, "",
         [](const fs::path& dir) { write_file(dir / "empty.bin", ""); }},
        // U+2067 followed by a high byte: the pairs of the comment would hold
        // it, and an editor would show the line reordered.
        {"bidi_control_in_comment_shows_as_dots", {"bidi.bin", "out.txt", "/C"}, banner + "Source size: 16 bytes\n", 0,
         "\t\t\t\t{0xE2,0x81,0xA7,0xCF,0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x49,0x4A,0x4B,0x4C};"
         "\t/* ...\xCF" "ABCDEFGHIJKL */\r\n",
         [](const fs::path& dir) { write_file(dir / "bidi.bin", "\xE2\x81\xA7\xCF" "ABCDEFGHIJKL"); }},
        // Names outside any one code page, as every shell can pass them.
        {"non_ascii_names", {"Zo\u00EB-\u30ED\u30B4.bin", "\u30ED\u30B4-\u0152.inc", "/C"}, banner + converted, 0,
         sample_c, [](const fs::path& dir) { write_sample_as(dir, "Zo\u00EB-\u30ED\u30B4.bin"); }},
        {"missing_source", {"nope.bin", "out.txt"}, banner + "Failed open Source\n", 3, std::nullopt},
        {"directory_source", {"dir", "out.txt"}, banner + "Failed open Source\n", 3, std::nullopt},
        {"target_in_missing_directory", {"in.bin", "missing/out.txt"}, banner + "Failed create Target\n", 3,
         std::nullopt},
        {"target_is_directory", {"in.bin", "dir"}, banner + "Failed create Target\n", 3, std::nullopt},
        {"same_name", {"in.bin", "in.bin"}, banner + same, 3, std::nullopt},
        {"same_file_other_path", {"in.bin", "dir/../in.bin"}, banner + same, 3, std::nullopt},
        {"same_file_hard_link", {"in.bin", "hard.bin"}, banner + same, 3, std::nullopt,
         [](const fs::path& dir) { fs::create_hard_link(dir / "in.bin", dir / "hard.bin"); }},
        // Bytes 0x80 to 0x9F of the ANSI code page (the euro sign, the OE).
        {"same_file_non_ascii", {"\u0152uvre-\u20AC.bin", "\u0152uvre-\u20AC.bin", "/C"}, banner + same, 3,
         std::nullopt, [](const fs::path& dir) { write_sample_as(dir, "\u0152uvre-\u20AC.bin"); }},
#ifdef _WIN32
        // Windows reaches one file through many spellings of its name.
        {"same_file_other_case", {"in.bin", "IN.Bin"}, banner + same, 3, std::nullopt},
        {"same_file_non_ascii_other_case", {"\u0152uvre-\u20AC.bin", "\u0153UVRE-\u20AC.BIN"}, banner + same, 3,
         std::nullopt, [](const fs::path& dir) { write_sample_as(dir, "\u0152uvre-\u20AC.bin"); }},
        {"same_file_trailing_dot", {"in.bin", "in.bin."}, banner + same, 3, std::nullopt},
        {"same_file_backslashes", {"in.bin", ".\\dir\\..\\in.bin"}, banner + same, 3, std::nullopt},
#else
        {"same_file_symbolic_link", {"in.bin", "soft.bin"}, banner + same, 3, std::nullopt,
         [](const fs::path& dir) { fs::create_symlink("in.bin", dir / "soft.bin"); }},
        {"console_file_as_dev_stdout", {"in.bin", "/dev/stdout"}, banner + same_as_console, 3, std::nullopt,
         write_console, "console.txt"},
#endif
        {"console_file_by_its_name", {"in.bin", "console.txt"}, banner + same_as_console, 3, std::nullopt,
         write_console, "console.txt"},
    };
    if (const auto full = full_device()) {
        // A short listing fails as its buffered lines are written at the close;
        // a long one in the line that fills the buffer, of which only a part
        // fits.
        cases.push_back({"full_disk", {"in.bin", *full}, banner + "Failed Writing\n", 3, std::nullopt});
        cases.push_back({"full_disk_past_the_buffer", {"large.bin", *full}, banner + "Write length Error\n", 3,
                         std::nullopt, write_large_source});
    }
    return cases;
}

class cli : public testing::TestWithParam<cli_case> {};

TEST_P(cli, prints_exits_and_writes_as_expected)
{
    const cli_case& row = GetParam();
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    if (row.setup)
        row.setup(dir);
    auto expected_files = snapshot(dir);

    std::string console = console_text(row.printed);
    std::optional<fs::path> console_file;
    if (row.console) {
        console_file = dir / row.console;
        expected_files[row.console] += console;
        console.clear();
    }

    const run_result result = run_tool(dir, row.args, tool_command, std::nullopt, console_file);

    EXPECT_EQ(result.out, console);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, row.status);
    if (row.listing)
        expected_files[row.args[1]] = *row.listing;
    EXPECT_EQ(snapshot(dir), expected_files) << "only the target may change";
    EXPECT_TRUE(fs::is_empty(dir / "dir"));
}

INSTANTIATE_TEST_SUITE_P(table, cli, testing::ValuesIn(make_cli_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
