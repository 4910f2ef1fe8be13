#include "driver/platform.hpp"

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Without 64-bit offsets, 32-bit glibc opens refuse sources over 2 GiB and
// writes stop when the listing passes 2 GiB.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

std::span<const char* const> all_command_words(int argc, char** argv)
{
    return {argv, static_cast<std::size_t>(argc)};
}

std::FILE* open_for_reading(const char* name)
{
    std::FILE* file = std::fopen(name, "rb");
    struct stat status;
    if (file != nullptr && (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode))) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::FILE* open_for_writing(const char* name)
{
    const int descriptor = open(name, O_WRONLY | O_CREAT, 0666);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr)
        close(descriptor);
    return file;
}

namespace {

bool one_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

sameness compare_files(std::FILE* source, std::FILE* target)
{
    struct stat a, b;
    if (fstat(fileno(source), &a) != 0 || fstat(fileno(target), &b) != 0)
        return sameness::unknown;
    return one_file(a, b) ? sameness::same : sameness::different;
}

sameness compare_with_console(std::FILE* target)
{
    // When standard output was closed at the start, its descriptor went to
    // the source (already told apart from the target) or the target, and
    // no console text reaches any file.
    const int out = fileno(stdout);
    struct stat a, b;
    if (out == fileno(target) || fstat(out, &a) != 0 || fstat(fileno(target), &b) != 0)
        return sameness::unknown;
    return S_ISREG(a.st_mode) && one_file(a, b) ? sameness::same : sameness::different;
}

bool empty_file(std::FILE* file)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0)
        return false;
    return !S_ISREG(status.st_mode) || ftruncate(fileno(file), 0) == 0;
}

void fail_writes_on_broken_pipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}
