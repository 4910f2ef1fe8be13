/*
 * Moves each ".part" output into place. When the new bytes match the old file, it removes the part
 * instead, so the old file keeps its time. same_bytes compares the two files in 64 KiB chunks.
 */
#include "generator/outputs.hpp"

#include "driver/platform.hpp"
#include "generator/arguments.hpp"

#include <algorithm>
#include <array>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::array<unsigned char, 64 * 1024> ours;
std::array<unsigned char, 64 * 1024> theirs;

bool same_bytes(const std::string& a, const std::string& b)
{
    std::FILE* first = open_for_reading(a.c_str());
    std::FILE* second = open_for_reading(b.c_str());
    // When either file cannot be opened they count as different, so a first run renames.
    bool same = first != nullptr && second != nullptr;
    while (same) {
        const std::size_t count = std::fread(ours.data(), 1, ours.size(), first);
        // Both files are read in chunks of the same size, so different counts mean different
        // lengths; a short read of the first ends the loop.
        same = std::fread(theirs.data(), 1, theirs.size(), second) == count &&
               std::equal(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(count), theirs.begin()) &&
               std::ferror(first) == 0 && std::ferror(second) == 0;
        if (count < ours.size())
            break;
    }
    for (std::FILE* file : {first, second})
        if (file != nullptr)
            std::fclose(file);
    return same;
}

} // namespace

void replace_if_changed(const std::string& path)
{
    const std::string part = path + ".part";
    std::error_code error;
    // On equal bytes the part is deleted and the old file stays untouched; otherwise rename
    // replaces the old file.
    if (same_bytes(part, path))
        fs::remove(native_path(part), error);
    else
        fs::rename(native_path(part), native_path(path), error);
    if (error)
        embed_error("cannot write ", path);
}

void replace(const std::string& path)
{
    std::error_code error;
    // No comparison: the part replaces the file even when their bytes are equal.
    fs::rename(native_path(path + ".part"), native_path(path), error);
    if (error)
        embed_error("cannot write ", path);
}

