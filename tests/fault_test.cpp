// Drives the record loop, the opening of the target and the closing of the
// files through streams that fail on demand.

#include "driver/files.hpp"
#include "listing/listing.hpp"
#include "listing_model.hpp"
#include "run_process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// What the child's streams saw, in memory shared with the parent.
struct stream_log {
    std::size_t source_bytes_read;
    bool source_closed;
    bool target_closed;
    std::size_t target_length;
    char target[1 << 16];
};

struct source_cookie {
    const std::vector<std::uint8_t>* bytes;
    std::size_t fail_at; // the read that reaches this offset fails
    std::size_t at;
    stream_log* log;
};

struct target_cookie {
    std::size_t budget; // bytes accepted in all; a write beyond gets only the rest
    bool close_fails;
    stream_log* log;
};

ssize_t read_source(void* cookie, char* to, std::size_t size)
{
    auto& source = *static_cast<source_cookie*>(cookie);
    if (source.at >= source.fail_at)
        return -1;
    const std::size_t n = std::min({size, source.bytes->size() - source.at, source.fail_at - source.at});
    std::memcpy(to, source.bytes->data() + source.at, n);
    source.at += n;
    source.log->source_bytes_read += n;
    return static_cast<ssize_t>(n);
}

ssize_t write_target(void* cookie, const char* from, std::size_t size)
{
    auto& target = *static_cast<target_cookie*>(cookie);
    stream_log& log = *target.log;
    const std::size_t n = std::min(size, target.budget - log.target_length);
    std::memcpy(log.target + log.target_length, from, n);
    log.target_length += n;
    return static_cast<ssize_t>(n); // less than size is a failure
}

int close_source(void* cookie)
{
    static_cast<source_cookie*>(cookie)->log->source_closed = true;
    return 0;
}

int close_target(void* cookie)
{
    auto& target = *static_cast<target_cookie*>(cookie);
    target.log->target_closed = true;
    return target.close_fails ? -1 : 0;
}

struct child_result {
    int status; // -1 when the child did not exit
    std::string out;
};

// Runs the steps in a child process, since every failure ends the process,
// and gives back its exit status and what it printed.
child_result run_in_child(const std::function<void()>& steps)
{
    const std::string out_path = testing::TempDir() + "kormelt-fault-out-" + std::to_string(getpid());
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen(out_path.c_str(), "w", stdout))
            std::_Exit(125); // no status the tool gives, so the case fails
        steps();
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    child_result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out_path)};
    std::remove(out_path.c_str());
    return result;
}

struct fault_case {
    const char* name;
    std::size_t source_size;
    std::size_t read_fails_at;     // source offset whose read fails
    std::size_t write_budget;      // target bytes accepted before writes fail
    std::size_t target_buffer;     // 0: every write request reaches the stream's writer
    const char* message;
    std::size_t kept;              // bytes of the listing the target keeps
    std::size_t source_bytes_read; // no source byte is read after a write fault
    bool close_fails = false;      // the file's close fails after every byte went through
};

std::vector<std::uint8_t> source_bytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

// A full C line with more to follow.
constexpr std::size_t full_line = 6 * 16 + 14;

const std::vector<fault_case> fault_cases = {
    // Record 0 is listed; the look-ahead read after record 1 delivers 8 bytes and fails.
    {"read_fails_midway", 200, 40, SIZE_MAX, 0, "Failed Reading\n", full_line, 40},
    // The look-ahead read of record 1 delivers 15 bytes and fails: one short
    // of a record, as a truncated last record would be.
    {"read_fails_in_the_last_byte_of_a_record", 40, 31, SIZE_MAX, 0, "Failed Reading\n", 0, 31},
    // Line 2 is refused whole, after records 0 to 2 and the look-ahead record 3 were read.
    {"write_accepts_nothing", 200, SIZE_MAX, 2 * full_line, 0, "Failed Writing\n",
     2 * full_line, 64},
    {"write_accepts_part", 200, SIZE_MAX, 2 * full_line + 10, 0, "Write length Error\n",
     2 * full_line + 10, 64},
    // The loop's one flush of a full 4096-byte buffer goes through; the close's does not.
    {"close_flush_fails", 1000, SIZE_MAX, 4096, 4096, "Failed Writing\n", 4096, 1000},
    // Every line reaches the file, which then fails to close (as a network
    // file system may report a failed write only there).
    {"close_fails_after_the_flush", 1000, SIZE_MAX, SIZE_MAX, 4096, "Failed Writing\n", SIZE_MAX, 1000, true},
};

// Names the row in a failure, instead of its bytes.
void PrintTo(const fault_case& row, std::ostream* out)
{
    *out << row.name;
}

class faults : public testing::TestWithParam<fault_case> {};

TEST_P(faults, end_with_status_3_and_keep_what_was_written)
{
    const fault_case& row = GetParam();
    const std::vector<std::uint8_t> source = source_bytes(row.source_size);
    void* shared = mmap(nullptr, sizeof(stream_log), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* log = new (shared) stream_log{};
    const child_result result = run_in_child([&] {
        source_cookie source_state{&source, row.read_fails_at, 0, log};
        target_cookie target_state{row.write_budget, row.close_fails, log};
        source_file = fopencookie(&source_state, "rb", {read_source, nullptr, nullptr, close_source});
        target_file = fopencookie(&target_state, "wb", {nullptr, write_target, nullptr, close_target});
        // Unbuffered, the source hands over exactly the bytes the loop asks
        // for and every line reaches the target as one write of its own.
        std::setvbuf(source_file, nullptr, _IONBF, 0);
        if (row.target_buffer == 0)
            std::setvbuf(target_file, nullptr, _IONBF, 0);
        else
            std::setvbuf(target_file, nullptr, _IOFBF, row.target_buffer);
        convert_records(dialect::c);
        close_files();
    });

    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, row.message);
    const std::string listing = model_listing(source, dialect::c);
    EXPECT_EQ(std::string(log->target, log->target_length), listing.substr(0, row.kept));
    EXPECT_TRUE(log->source_closed);
    EXPECT_TRUE(log->target_closed);
    EXPECT_EQ(log->source_bytes_read, row.source_bytes_read);
    munmap(shared, sizeof(stream_log));
}

INSTANTIATE_TEST_SUITE_P(table, faults, testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens the target in a child once the source is open, and expects it
// refused with its content kept.
void expect_refused_and_kept(std::FILE* (*open_source)(), const std::string& target)
{
    const child_result result = run_in_child([&] {
        source_file = open_source();
        open_target(target.c_str());
    });
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "Failed create Target\n");
    EXPECT_EQ(read_file(target), "kept");
}

// A stream of the C library's own making has no descriptor, so nothing can
// tell whether it is the target's file.
TEST(same_file_check, refuses_the_target_when_it_cannot_tell)
{
    const std::string target = testing::TempDir() + "kormelt-fault-kept-" + std::to_string(getpid());
    write_file(target, "kept");
    expect_refused_and_kept([] { return fopencookie(nullptr, "rb", {nullptr, nullptr, nullptr, nullptr}); },
                            target);
    std::remove(target.c_str());
}

// A target that cannot be cut would be written over, its old bytes left
// after the listing. A memory file sealed against shrinking is one, named
// as a shell names a descriptor it hands over.
TEST(target_check, refuses_a_target_that_cannot_be_emptied)
{
    const int sealed = memfd_create("kormelt-sealed", MFD_ALLOW_SEALING);
    ASSERT_GE(sealed, 0);
    ASSERT_EQ(write(sealed, "kept", 4), 4);
    ASSERT_EQ(fcntl(sealed, F_ADD_SEALS, F_SEAL_SHRINK), 0);
    expect_refused_and_kept([] { return std::fopen("/dev/null", "rb"); }, "/dev/fd/" + std::to_string(sealed));
    close(sealed);
}

} // namespace
