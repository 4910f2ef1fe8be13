// Runs the built tool with pipes, and a closed standard output, where the
// table's captured files cannot go: POSIX systems name a pipe's ends as
// /dev/fd/N.

#include "cli_scratch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <thread>

namespace {

// A pipe whose read end the tool does not inherit.
std::array<int, 2> make_pipe()
{
    std::array<int, 2> ends{-1, -1};
    EXPECT_EQ(pipe(ends.data()), 0);
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    return ends;
}

std::string fd_name(int descriptor)
{
    return "/dev/fd/" + std::to_string(descriptor);
}

// Reads until the end of the pipe or until limit bytes came.
std::string read_pipe(int descriptor, std::size_t limit = std::string::npos)
{
    std::string text;
    std::array<char, 4096> buffer;
    while (text.size() < limit) {
        const ssize_t n = read(descriptor, buffer.data(), std::min(buffer.size(), limit - text.size()));
        if (n <= 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

TEST(cli_pipes, pipe_as_console_and_target_gets_the_whole_listing)
{
    // The way `kormelt in.bin /dev/stdout | less` shows a listing: the
    // listing, flushed at the close, comes before the console text, flushed
    // at the exit.
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const auto ends = make_pipe();
    const run_result result =
        run_tool(dir, {"in.bin", "/dev/stdout"}, tool_command, std::nullopt, fd_name(ends[1]));
    close(ends[1]);
    EXPECT_EQ(read_pipe(ends[0]), sample_asm + banner + converted);
    close(ends[0]);
    EXPECT_EQ(result.status, 0);
}

TEST(cli_pipes, closed_console_does_not_refuse_the_target)
{
    // With standard input and output closed, the source and the target take
    // descriptors 0 and 1; the target is then no console file.
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    std::vector<std::string> words = {"sh", "-c", "exec <&- >&- \"$@\"", "sh"};
    words.insert(words.end(), tool_command.begin(), tool_command.end());
    words.insert(words.end(), {"in.bin", "out.txt"});
    const run_result result = run_process(words, dir);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(dir / "out.txt"), sample_asm);
}

TEST(cli_pipes, target_pipe_whose_reader_quits_is_a_failed_write)
{
    // The reader quits while the tool passes on its first full buffer, which
    // ends in the middle of a line.
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    write_large_source(dir);
    const auto ends = make_pipe();
    std::thread reader([&] {
        read_pipe(ends[0], 100);
        close(ends[0]);
    });
    const run_result result = run_tool(dir, {"large.bin", fd_name(ends[1])});
    close(ends[1]);
    reader.join();
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, banner + "Write length Error\n");
}

} // namespace
