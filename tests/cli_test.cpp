// Runs the built tool in a scratch directory of its own and compares its exact
// console output, exit status and files.

#include <gtest/gtest.h>

#include "listing_model.hpp"
#include "run_process.hpp"
#include "tool_command.hpp"

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const std::string banner = "\nKORMELT V3.0  any file to data lines\n"
                           "for include data in C or ASM source file\n";
const std::string usage = "Command: KORMELT source_name target_name [/C]\n"
                          " [/C] for C, else for ASM\n";

const std::string sample = "ABCDEFGHIJKLMNOPQ/";
const std::string sample_c =
    "\t\t\t\t{0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x49,0x4A,0x4B,0x4C,0x4D,0x4E,0x4F,0x50,"
    "\t/* ABCDEFGHIJKLMNOP */\r\n"
    "\t\t\t\t 0x51,0x2F};\t/* Q. */\r\n";
const std::string sample_asm =
    "\t\t\t\tDB\t041H,042H,043H,044H,045H,046H,047H,048H,049H,04AH,04BH,04CH,04DH,04EH,04FH,050H"
    "\t; ABCDEFGHIJKLMNOP \r\n"
    "\t\t\t\tDB\t051H,02FH\t; Q. \r\n";
const std::string converted = "Source size: 18 bytes\n";

run_result run_tool(const fs::path& dir, std::vector<std::string> args,
                    std::vector<std::string> command = tool_command,
                    std::optional<unsigned> user = std::nullopt)
{
    args.insert(args.begin(), command.begin(), command.end());
    return run_process(args, dir, user);
}

// A scratch directory holding in.bin (the sample) and an empty directory dir.
fs::path make_scratch()
{
    static int serial = 0;
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("kormelt-cli-" + std::to_string(serial++) + "-" +
                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(dir);
    fs::create_directories(dir / "dir");
    write_file(dir / "in.bin", sample);
    return dir;
}

// Every name in the directory with the content of its file ("" for a
// directory), so that a run can be shown to have changed nothing else.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[utf8_name(entry.path().filename())] = entry.is_directory() ? "" : read_file(entry.path());
    return files;
}

void write_sample_as(const fs::path& dir, const char* name)
{
    write_file(dir / utf8_path(name), sample);
}

struct cli_case {
    const char* name;
    std::vector<std::string> args;
    std::string message; // printed after the banner
    int status;
    std::optional<std::string> listing; // content of the new target, or no new file at all
    std::function<void(const fs::path&)> setup = nullptr;
};

// Names the row in a failure, instead of its bytes.
void PrintTo(const cli_case& row, std::ostream* out)
{
    *out << row.name;
}

const char* const same = "Source and Target are the same file\n";

std::vector<cli_case> make_cli_cases()
{
    std::vector<cli_case> cases = {
        {"no_arguments", {}, usage, 3, std::nullopt},
        {"source_only", {"in.bin"}, usage, 3, std::nullopt},
        {"two_names_give_asm", {"in.bin", "out.txt"}, converted, 0, sample_asm},
        {"slash_C", {"in.bin", "out.txt", "/C"}, converted, 0, sample_c},
        {"slash_c", {"in.bin", "out.txt", "/c"}, converted, 0, sample_c},
        {"slash_C_and_more", {"in.bin", "out.txt", "/Cfoo"}, converted, 0, sample_c},
        {"dash_C_is_asm", {"in.bin", "out.txt", "-C"}, converted, 0, sample_asm},
        {"slash_A_is_asm", {"in.bin", "out.txt", "/A"}, converted, 0, sample_asm},
        {"lone_slash_is_asm", {"in.bin", "out.txt", "/"}, converted, 0, sample_asm},
        {"empty_word_is_asm", {"in.bin", "out.txt", ""}, converted, 0, sample_asm},
        {"fifth_word_ignored", {"in.bin", "out.txt", "/C", "/A"}, converted, 0, sample_c},
        {"empty_source", {"empty.bin", "out.txt", "/C"}, "Source size: 0 bytes\n", 0, "",
         [](const fs::path& dir) { write_file(dir / "empty.bin", ""); }},
        // Names outside any one code page, as every shell can pass them.
        {"non_ascii_names", {"Zo\u00EB-\u30ED\u30B4.bin", "\u30ED\u30B4-\u0152.inc", "/C"}, converted, 0,
         sample_c, [](const fs::path& dir) { write_sample_as(dir, "Zo\u00EB-\u30ED\u30B4.bin"); }},
        {"missing_source", {"nope.bin", "out.txt"}, "Failed open Source\n", 3, std::nullopt},
        {"directory_source", {"dir", "out.txt"}, "Failed open Source\n", 3, std::nullopt},
        {"target_in_missing_directory", {"in.bin", "missing/out.txt"}, "Failed create Target\n", 3,
         std::nullopt},
        {"target_is_directory", {"in.bin", "dir"}, "Failed create Target\n", 3, std::nullopt},
        {"same_name", {"in.bin", "in.bin"}, same, 3, std::nullopt},
        {"same_file_other_path", {"in.bin", "dir/../in.bin"}, same, 3, std::nullopt},
        {"same_file_hard_link", {"in.bin", "hard.bin"}, same, 3, std::nullopt,
         [](const fs::path& dir) { fs::create_hard_link(dir / "in.bin", dir / "hard.bin"); }},
        // Bytes 0x80 to 0x9F of the ANSI code page (the euro sign, the OE).
        {"same_file_non_ascii", {"\u0152uvre-\u20AC.bin", "\u0152uvre-\u20AC.bin", "/C"}, same, 3,
         std::nullopt, [](const fs::path& dir) { write_sample_as(dir, "\u0152uvre-\u20AC.bin"); }},
#ifdef _WIN32
        // Windows reaches one file through many spellings of its name.
        {"same_file_other_case", {"in.bin", "IN.Bin"}, same, 3, std::nullopt},
        {"same_file_non_ascii_other_case", {"\u0152uvre-\u20AC.bin", "\u0153UVRE-\u20AC.BIN"}, same, 3,
         std::nullopt, [](const fs::path& dir) { write_sample_as(dir, "\u0152uvre-\u20AC.bin"); }},
        {"same_file_trailing_dot", {"in.bin", "in.bin."}, same, 3, std::nullopt},
        {"same_file_backslashes", {"in.bin", ".\\dir\\..\\in.bin"}, same, 3, std::nullopt},
#else
        {"same_file_symbolic_link", {"in.bin", "soft.bin"}, same, 3, std::nullopt,
         [](const fs::path& dir) { fs::create_symlink("in.bin", dir / "soft.bin"); }},
#endif
    };
    if (const auto full = full_device())
        cases.push_back({"full_disk", {"in.bin", *full}, "Failed Writing\n", 3, std::nullopt});
    return cases;
}

class cli : public testing::TestWithParam<cli_case> {};

TEST_P(cli, prints_exits_and_writes_as_expected)
{
    const cli_case& row = GetParam();
    const fs::path dir = make_scratch();
    if (row.setup)
        row.setup(dir);
    auto expected_files = snapshot(dir);

    const run_result result = run_tool(dir, row.args);

    EXPECT_EQ(result.out, console_text(banner + row.message));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, row.status);
    if (row.listing)
        expected_files[row.args[1]] = *row.listing;
    EXPECT_EQ(snapshot(dir), expected_files) << "only the target may change";
    EXPECT_TRUE(fs::is_empty(dir / "dir"));
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(table, cli, testing::ValuesIn(make_cli_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(cli_sources, read_only_source_converts)
{
    const fs::path dir = make_scratch();
    fs::permissions(dir / "in.bin", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::vector<std::string> command = tool_command;
    const std::optional<unsigned> user = unprivileged_user();
    if (user) {
        // root opens any file for writing, so the case only bites for a plain
        // user; the copy of the tool spares that user the build tree's modes.
        fs::copy_file(command.back(), dir / "kormelt");
        command.back() = (dir / "kormelt").string();
        fs::permissions(dir, fs::perms::all);
    }
    const run_result result = run_tool(dir, {"in.bin", "out.txt", "/C"}, command, user);
    EXPECT_EQ(result.out, console_text(banner + converted));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(dir / "out.txt"), sample_c);
    fs::permissions(dir / "in.bin", fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(dir);
}

TEST(cli_sources, same_file_by_its_short_name)
{
    const fs::path dir = make_scratch();
    const char* const name = "\u0152uvre-\u20AC long name.bin";
    write_sample_as(dir, name);
    const std::optional<std::string> shortened = short_name(dir / utf8_path(name));
    if (!shortened)
        GTEST_SKIP() << "this system gives files no short names";
    const run_result result = run_tool(dir, {name, *shortened, "/C"});
    EXPECT_EQ(result.out, console_text(banner + same));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(read_file(dir / utf8_path(name)), sample);
    fs::remove_all(dir);
}

#ifndef _WIN32
TEST(cli_sources, pipe_source_ends_with_its_input)
{
    const fs::path dir = make_scratch();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    ASSERT_EQ(write(ends[1], sample.data(), sample.size()), static_cast<ssize_t>(sample.size()));
    close(ends[1]);
    // The way a shell hands over <(...): the tool gets only the read end.
    const run_result result = run_tool(dir, {"/dev/fd/" + std::to_string(ends[0]), "out.txt"});
    close(ends[0]);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, banner + converted);
    EXPECT_EQ(read_file(dir / "out.txt"), sample_asm);
    fs::remove_all(dir);
}
#endif

TEST(cli_sources, source_past_4_gib_is_counted_exactly)
{
    // Emulated, the 268 million lines take minutes; a 64-bit build counts
    // with the same 64-bit words as the native one, so only a 32-bit build
    // has something to show here.
    const bool emulated = tool_command.size() > 1;
    if (emulated && sizeof(std::size_t) == 8)
        GTEST_SKIP() << "an emulated 64-bit build counts as the native build does";
    // A sparse file costs no disk; on tmpfs its holes also read fast.
    const fs::path dir = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path(testing::TempDir());
    const fs::path source = dir / ("kormelt-sparse-" + std::to_string(std::random_device()()) + ".bin");
    const std::uintmax_t size = (std::uintmax_t{1} << 32) + 17;
    std::ofstream(source).close();
    fs::resize_file(source, size);
    std::vector<std::string> words = tool_command;
    words.insert(words.end(), {utf8_name(source), null_device(), "/C"});
    const run_result result = run_process(words, dir, std::nullopt, std::chrono::minutes(10));
    fs::remove(source);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, console_text(banner + "Source size: " + std::to_string(size) + " bytes\n"));
}

TEST(cli_sources, random_files_match_the_plain_model)
{
    const fs::path dir = make_scratch();
    std::mt19937 random(7);
    for (const std::size_t size : {100u, 4096u, 5003u}) {
        std::vector<std::uint8_t> source(size);
        for (auto& b : source)
            b = static_cast<std::uint8_t>(random());
        write_file(dir / "random.bin", std::string(source.begin(), source.end()));
        const auto total = "Source size: " + std::to_string(size) + " bytes\n";
        const run_result c = run_tool(dir, {"random.bin", "out.c", "/C"});
        EXPECT_EQ(c.out, console_text(banner + total));
        EXPECT_EQ(read_file(dir / "out.c"), model_listing(source, dialect::c)) << size;
        const run_result assembler = run_tool(dir, {"random.bin", "out.asm"});
        EXPECT_EQ(assembler.out, console_text(banner + total));
        EXPECT_EQ(read_file(dir / "out.asm"), model_listing(source, dialect::assembler)) << size;
    }
    fs::remove_all(dir);
}

} // namespace
