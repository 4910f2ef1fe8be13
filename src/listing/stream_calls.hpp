#pragma once

// The two stream calls of the record loop, also made by the benchmark's
// design floor so that it measures the very same calls. glibc's unlocked
// calls skip the stream lock, which a tool of one thread never needs;
// elsewhere the plain calls do the same work.

#include <cstddef>
#include <cstdio>

inline std::size_t read_bytes(void* to, std::size_t count, std::FILE* from)
{
#if defined(__GLIBC__)
    return fread_unlocked(to, 1, count, from);
#else
    return std::fread(to, 1, count, from);
#endif
}

inline std::size_t write_bytes(const void* from, std::size_t count, std::FILE* to)
{
#if defined(__GLIBC__)
    return fwrite_unlocked(from, 1, count, to);
#else
    return std::fwrite(from, 1, count, to);
#endif
}
