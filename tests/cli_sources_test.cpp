// Runs the built tool on sources that need more than a row of the table:
// read-only, named by a short name, a pipe, on a file system of its own
// with the target's inode number, past 4 GiB, random.

#include "cli_scratch.hpp"
#include "listing_model.hpp"

#include <fstream>
#include <random>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

TEST(cli_sources, read_only_source_converts)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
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
}

TEST(cli_sources, same_file_by_its_short_name)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const char* const name = "\u0152uvre-\u20AC long name.bin";
    write_sample_as(dir, name);
    const std::optional<std::string> shortened = short_name(dir / utf8_path(name));
    if (!shortened)
        GTEST_SKIP() << "this system gives files no short names";
    const run_result result = run_tool(dir, {name, *shortened, "/C"});
    EXPECT_EQ(result.out, console_text(banner + same));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(read_file(dir / utf8_path(name)), sample);
}

#ifndef _WIN32
TEST(cli_sources, pipe_source_ends_with_its_input)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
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
}
#endif

#ifndef _WIN32
// A fresh tmpfs gives its first file inode 2, so files on two of them share
// an inode number and only the device tells them apart. The file systems
// are mounted in a mount namespace of their own, which takes them away.
TEST(cli_sources, files_of_two_file_systems_with_one_inode_number_differ)
{
    // root may make a mount namespace; another user needs a user namespace
    // around it.
    std::vector<std::string> command = {"unshare", geteuid() == 0 ? "-m" : "-rm"};
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const run_result allowed = run_tool(dir, {"true"}, command);
    if (allowed.status != 0)
        GTEST_SKIP() << "mount namespaces are not allowed here (unshare " << command[1] << "): " << allowed.err;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    const char* const script = R"sh(mount -t tmpfs kormelt a && mount -t tmpfs kormelt b || exit 77
cp in.bin a/in.bin && : >b/out.txt || exit 1
[ "$(stat -c %i a/in.bin)" = "$(stat -c %i b/out.txt)" ] || { echo "the inode numbers differ" >&2; exit 77; }
"$@" a/in.bin b/out.txt /C
status=$?
cp b/out.txt out.txt
exit $status)sh";
    command.insert(command.end(), {"sh", "-c", script, "sh"});
    const run_result result = run_tool(dir, tool_command, command);
    if (result.status == 77)
        GTEST_SKIP() << "two tmpfs files with one inode number cannot be made here: " << result.err;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, banner + converted);
    EXPECT_EQ(read_file(dir / "out.txt"), sample_c);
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
    const scratch_folder scratch("kormelt-sparse",
                                 fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path(testing::TempDir()));
    const fs::path& dir = scratch.path();
    const fs::path source = dir / "sparse.bin";
    const std::uintmax_t size = (std::uintmax_t{1} << 32) + 17;
    std::ofstream(source).close();
    fs::resize_file(source, size);
    std::vector<std::string> words = tool_command;
    words.insert(words.end(), {utf8_name(source), null_device(), "/C"});
    const run_result result = run_process(words, dir, std::nullopt, std::chrono::minutes(10));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, console_text(banner + "Source size: " + std::to_string(size) + " bytes\n"));
}

TEST(cli_sources, random_files_match_the_plain_model)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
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
}

} // namespace
