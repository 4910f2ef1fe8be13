/*
 * Compresses a file into a gzip stream and hands it piece by piece to the caller's put, when built
 * with zlib. Without zlib, gzip_available is false and gzip_file aborts. Input and output share
 * fixed 64 KiB buffers at file scope.
 */
#include "generator/gzip.hpp"

#include "generator/arguments.hpp"

#include <cstdlib>

#ifdef KORMELT_HAVE_ZLIB

#include <array>
#include <zlib.h>

const bool gzip_available = true;

namespace {

std::array<unsigned char, 64 * 1024> input;
std::array<unsigned char, 64 * 1024> output;

} // namespace

std::uint64_t gzip_file(std::FILE* file, const std::string& name,
                        void (*put)(const unsigned char* bytes, std::size_t count))
{
    z_stream stream{};
    // 31: a window of 32 KiB in a gzip wrapper; memory level 8, zlib's own.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        embed_error("zlib cannot start a stream for ", name);
    // A zeroed header carries no file name and no time; os 255 is gzip's unknown system.
    gz_header header{};
    header.os = 255;
    if (deflateSetHeader(&stream, &header) != Z_OK)
        embed_error("zlib cannot start a stream for ", name);
    std::uint64_t total = 0;
    // A short read is the last one and is deflated with Z_FINISH, which ends the loop. A 100 KiB
    // file is read as 65536 bytes with Z_NO_FLUSH, then as 36864 bytes with Z_FINISH.
    for (int flush = Z_NO_FLUSH; flush != Z_FINISH;) {
        const std::size_t count = std::fread(input.data(), 1, input.size(), file);
        if (std::ferror(file) != 0)
            embed_error("cannot read ", name);
        total += count;
        flush = count < input.size() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(count);
        // A full output buffer means deflate may hold more, so it is called again until some room
        // is left.
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR)
                embed_error("zlib failed on ", name);
            put(output.data(), output.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    // Only after Z_FINISH has been drained.
    deflateEnd(&stream);
    return total;
}

#else

const bool gzip_available = false;

// The words refuse --compress gzip before anything is read, so a call is a
// fault of the caller's.
std::uint64_t gzip_file(std::FILE*, const std::string&, void (*)(const unsigned char*, std::size_t))
{
    std::abort();
}

#endif
