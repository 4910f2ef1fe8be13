/*
 * Opens, copies, lists and writes the generator's files through the shared streams source_file and
 * target_file. An open sets one of them, and close_checked closes and clears both, so each writer
 * must finish with close_checked before the next one opens. Paths are held as UTF-8 in std::string
 * and reach std::filesystem through char8_t strings. Each failure goes to embed_error with the
 * path it concerns.
 */
#include "generator/outputs.hpp"

#include "driver/files.hpp"
#include "driver/platform.hpp"
#include "embed/embed_text.hpp"
#include "generator/arguments.hpp"
#include "listing/listing.hpp"

#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Building the path from char8_t makes std::filesystem read the bytes as UTF-8, whatever the
// locale.
fs::path native_path(const std::string& path)
{
    return fs::path(std::u8string(path.begin(), path.end()));
}

namespace {

// A bare name such as "x.inc" has an empty parent, which list_file checks for before it makes a
// folder.
std::string folder_of(const std::string& path)
{
    const std::u8string folder = native_path(path).parent_path().u8string();
    return {folder.begin(), folder.end()};
}

std::FILE* open_input(const std::string& path)
{
    std::FILE* file = open_for_reading(path.c_str());
    if (file == nullptr)
        embed_error("cannot read ", path);
    return file;
}

// A new, empty file; an old one of that name is emptied.
std::FILE* open_output(const std::string& path)
{
    std::FILE* file = open_for_writing(path.c_str());
    if (file == nullptr || !empty_file(file))
        embed_error("cannot write ", path);
    return file;
}

// Closes both files; a target whose last bytes cannot be written is a
// failed write.
void close_checked(const std::string& target_path)
{
    // The source is null when only text was written; only the target's close decides success.
    if (source_file != nullptr)
        std::fclose(source_file);
    source_file = nullptr;
    std::FILE* target = target_file;
    target_file = nullptr;
    if (!close_stream(target))
        embed_error("cannot write ", target_path);
}

// Shared by copy_file's reads and writes.
std::array<unsigned char, 64 * 1024> buffer;

} // namespace

void make_folder(const std::string& folder)
{
    std::error_code error;
    // A folder that already exists is no error.
    fs::create_directories(native_path(folder), error);
    if (error)
        embed_error("cannot make the folder ", folder);
}

void open_file_to_embed(const char* name)
{
    // copy_file reads this stream; its from argument is used only in messages.
    source_file = open_input(name);
}

copied copy_file(const char* from, const std::string& to)
{
    target_file = open_output(to);
    // The hash is extended one chunk at a time, so it equals the hash of the whole file; an empty
    // file keeps size 0 and the basis.
    copied copy{0, fnv_basis};
    for (;;) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), source_file);
        if (std::ferror(source_file) != 0)
            embed_error("cannot read ", from);
        if (std::fwrite(buffer.data(), 1, count, target_file) != count)
            embed_error("cannot write ", to);
        copy.size += count;
        copy.hash = fnv1a(copy.hash, buffer.data(), count);
        if (count < buffer.size())
            break;
    }
    close_checked(to);
    return copy;
}

std::uint64_t list_file(const std::string& from, const std::string& to, dialect form)
{
    // The listing is made from the file at from, the copy in main, not from the file being
    // embedded.
    source_file = open_input(from);
    if (!folder_of(to).empty())
        make_folder(folder_of(to));
    target_file = open_output(to);
    // close_checked comes after, so the count is returned only when the listing's last bytes were
    // written.
    const std::uint64_t total = convert_records(form);
    close_checked(to);
    return total;
}

void write_text(const std::string& path, std::string_view text)
{
    // close_checked then also closes any source_file still open.
    target_file = open_output(path);
    if (std::fwrite(text.data(), 1, text.size(), target_file) != text.size())
        embed_error("cannot write ", path);
    close_checked(path);
}

bool file_exists(const std::string& path)
{
    std::error_code error;
    // A missing path or an error gives false, as does a folder.
    return fs::is_regular_file(native_path(path), error);
}

std::string absolute_path(const std::string& path)
{
    std::error_code error;
    // lexically_normal drops "." and ".." by text alone: "out/./a/../x.bin" run from /work becomes
    // "/work/out/x.bin", with / between its parts.
    const std::u8string absolute = fs::absolute(native_path(path), error).lexically_normal().generic_u8string();
    if (error)
        embed_error("cannot find the absolute path of ", path);
    return {absolute.begin(), absolute.end()};
}
