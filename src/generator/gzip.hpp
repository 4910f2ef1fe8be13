#pragma once

// gzip streams by zlib, where kormelt-embed was built with it. A stream is
// the same on every build and every machine: no name, no time, the best
// level, and "unknown" for the system that wrote it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern const bool gzip_available;

// Reads the file to its end and passes its gzip stream, a piece at a time,
// to put; returns the bytes read. Every failure ends the process with a
// message that names the file.
std::uint64_t gzip_file(std::FILE* file, const std::string& name,
                        void (*put)(const unsigned char* bytes, std::size_t count));
