#pragma once

#include <array>
#include <cstdio>
#include <span>

// What differs between Windows and the POSIX systems: how the words of the
// command line arrive, how a file is opened by its name, how two open files
// are told apart, and what a broken pipe does. Names are UTF-8 on every
// system.

// The first four words of the command line, and the number of all words.
struct command_words {
    int count;
    std::array<const char*, 4> word; // null past count
};

// Every word of the command line, in UTF-8.
std::span<const char* const> all_command_words(int argc, char** argv);

inline command_words read_command_words(int argc, char** argv)
{
    const std::span<const char* const> all = all_command_words(argc, argv);
    command_words words{static_cast<int>(all.size()), {}};
    for (std::size_t i = 0; i < words.word.size() && i < all.size(); ++i)
        words.word[i] = all[i];
    return words;
}

// An existing file, for reading; null when it cannot be read as a file.
std::FILE* open_for_reading(const char* name);

// A file for writing, created when missing. Its content is kept, so that it
// can still be compared with the source before it is emptied.
std::FILE* open_for_writing(const char* name);

enum class sameness { different, same, unknown };

// Whether two open files are one file, by their identities, not their names.
sameness compare_files(std::FILE* source, std::FILE* target);

// Whether the target is the disk file that standard output writes to. A
// terminal, a pipe or a device is never the same; unknown when standard
// output is closed or cannot be examined.
sameness compare_with_console(std::FILE* target);

// Cuts a disk file to length 0 and leaves devices and pipes as they are;
// false when the cut fails.
bool empty_file(std::FILE* file);

// A write to a pipe whose reader has quit fails as any failed write does,
// instead of ending the process silently.
void fail_writes_on_broken_pipes();
