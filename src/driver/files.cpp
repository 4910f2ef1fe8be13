#include "driver/files.hpp"

#include "driver/platform.hpp"

#include <array>
#include <cstdlib>

std::FILE* source_file = nullptr;
std::FILE* target_file = nullptr;

namespace {

// Large stream buffers cut the number of system calls; they are static so
// that the working path allocates nothing.
std::array<char, 64 * 1024> source_buffer;
std::array<char, 128 * 1024> target_buffer;

} // namespace

void fatal_error(const char* message)
{
    std::fputs(message, stdout);
    if (source_file != nullptr) {
        std::fclose(source_file);
        source_file = nullptr;
    }
    // Closing flushes: a partly written target keeps what was handed over.
    if (target_file != nullptr) {
        std::fclose(target_file);
        target_file = nullptr;
    }
    std::exit(3);
}

void open_source(const char* name)
{
    // Read-only: a writing open refuses read-only files and, on a pipe,
    // would hold the write end itself so that the end of input never came.
    source_file = open_for_reading(name);
    if (source_file == nullptr)
        fatal_error("Failed open Source\n");
    std::setvbuf(source_file, source_buffer.data(), _IOFBF, source_buffer.size());
}

void open_target(const char* name)
{
    target_file = open_for_writing(name);
    if (target_file == nullptr)
        fatal_error("Failed create Target\n");
    // Were the target the source, by any name, link or spelling, emptying it
    // would destroy the source before it was read. The open handles say
    // which file each one is; when they cannot tell, the target is refused.
    switch (compare_files(source_file, target_file)) {
    case sameness::same:
        fatal_error("Source and Target are the same file\n");
    case sameness::unknown:
        fatal_error("Failed create Target\n");
    case sameness::different:
        break;
    }
    // Were standard output the same disk file, emptying the target would
    // destroy what it holds, and the console text would land on the listing
    // of a run that reports success. A closed standard output takes no
    // text, so only a known sameness refuses.
    if (compare_with_console(target_file) == sameness::same)
        fatal_error("Target and standard output are the same file\n");
    if (!empty_file(target_file))
        fatal_error("Failed create Target\n");
    std::setvbuf(target_file, target_buffer.data(), _IOFBF, target_buffer.size());
}

void close_files()
{
    std::fclose(source_file);
    source_file = nullptr;
    // The close flushes the last buffered lines, so its failure is a failed
    // write (a full disk). The handle is emptied first so that fatal_error
    // does not close the stream a second time.
    std::FILE* target = target_file;
    target_file = nullptr;
    if (!close_stream(target))
        fatal_error("Failed Writing\n");
}

bool close_stream(std::FILE* stream)
{
    // Some C libraries (wine's) report a close whose flush failed as a
    // success, so the flush is checked by itself first.
    const bool flushed = std::fflush(stream) == 0;
    return std::fclose(stream) == 0 && flushed;
}
