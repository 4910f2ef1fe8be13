/*
 * Writes the blob of a directory table into one file and reports where each entry lies. write_blob
 * resets the running state, then for each path pads with zeros to the alignment and streams the
 * file's data through put, as raw bytes or as a gzip stream. put writes to target_file, advances
 * written and extends hash, so the length and hash cover every byte, padding included. gzip_file
 * receives put as a plain function pointer, which is why the running state lives at file scope.
 */
#include "generator/blob.hpp"

#include "driver/files.hpp"
#include "driver/platform.hpp"
#include "generator/arguments.hpp"
#include "generator/gzip.hpp"

#include <array>

namespace {

// One read at a time when copying raw files.
std::array<unsigned char, 64 * 1024> buffer;
// Padding and the text terminator come from here; one put writes at most 4096 of these bytes.
const std::array<unsigned char, 4096> zeros{};

// The blob so far: its length and hash, and the file it goes to.
std::uint64_t written;
std::uint64_t hash;
const std::string* blob_path;

void put(const unsigned char* bytes, std::size_t count)
{
    if (std::fwrite(bytes, 1, count, target_file) != count)
        embed_error("cannot write ", *blob_path);
    written += count;
    hash = fnv1a(hash, bytes, count);
}

void pad_to(std::uint64_t multiple)
{
    // An alignment of 0 or 1 adds nothing. With written 100 and multiple 8192, missing is 8092:
    // 4096 bytes go first, then 3996, which brings written to 8192.
    while (multiple > 1 && written % multiple != 0) {
        const std::uint64_t missing = multiple - written % multiple;
        put(zeros.data(), missing < zeros.size() ? static_cast<std::size_t>(missing) : zeros.size());
    }
}

std::uint64_t copy(const std::string& name)
{
    std::uint64_t total = 0;
    for (;;) {
        // A file whose size is a multiple of 64 KiB ends with a read of 0 bytes; put then writes
        // nothing and the loop returns.
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), source_file);
        if (std::ferror(source_file) != 0)
            embed_error("cannot read ", name);
        put(buffer.data(), count);
        total += count;
        if (count < buffer.size())
            return total;
    }
}

} // namespace

blob_layout write_blob(const std::string& directory, std::span<const std::string> paths, const std::string& to,
                       const embed_options& options, bool gzip)
{
    // put names this path on failure, so it must be set before the first byte is written.
    blob_path = &to;
    written = 0;
    hash = fnv_basis;
    target_file = open_for_writing(to.c_str());
    if (target_file == nullptr || !empty_file(target_file))
        embed_error("cannot write ", to);
    blob_layout blob{};
    for (const std::string& path : paths) {
        const std::string name = directory + "/" + path;
        source_file = open_for_reading(name.c_str());
        if (source_file == nullptr)
            embed_error("cannot read ", name);
        // Padding comes before the offset is taken, so every entry's offset is a multiple of the
        // alignment; the first entry starts at 0.
        pad_to(options.align);
        const std::uint64_t offset = written;
        // size is the count of bytes read. The stored length, written - offset, is the compressed
        // length with gzip and equals size without it.
        const std::uint64_t size = gzip ? gzip_file(source_file, name, put) : copy(name);
        blob.entries.push_back({path, offset, written - offset, size});
        std::fclose(source_file);
        source_file = nullptr;
        // The terminator is written after the length is recorded, so it lies outside the entry and
        // before the next entry's padding.
        if (options.text)
            put(zeros.data(), 1);
    }
    std::FILE* file = target_file;
    target_file = nullptr;
    // Buffered bytes can fail only at flush or close, so both results are checked, and the file is
    // closed even when the flush failed.
    const bool flushed = std::fflush(file) == 0;
    if (std::fclose(file) != 0 || !flushed)
        embed_error("cannot write ", to);
    // The size counts the last entry's terminator but no padding after it.
    blob.size = written;
    blob.hash = hash;
    return blob;
}
