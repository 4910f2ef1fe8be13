/*
 * Reduces a directory run to 16 hex digits. It hashes the tool's version, every command word, the
 * generator's time and size when it was run by a path, and each folder and file with its time and
 * size. file_holds then compares the stamp's text with the line built from those digits.
 */
#include "generator/run_state.hpp"

#include "embed/embed_text.hpp"
#include "driver/platform.hpp"

#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::uint64_t add(std::uint64_t hash, std::string_view text)
{
    hash = fnv1a(hash, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // A zero byte, the literal's terminator, follows each text, so "ab" then "c" hashes
    // differently from "a" then "bc".
    return fnv1a(hash, reinterpret_cast<const unsigned char*>(""), 1);
}

// The time and size of a file or folder as one word; an error is a state
// of its own, and the next run then finds another.
std::string time_and_size(const std::string& path, bool folder)
{
    const std::u8string name(path.begin(), path.end());
    std::error_code error;
    const auto time = fs::last_write_time(fs::path(name), error).time_since_epoch().count();
    // Folders always count as size 0, and no size is asked for after an error.
    const std::uintmax_t size = folder || error ? 0 : fs::file_size(fs::path(name), error);
    // Any error turns the word into "?".
    return error ? "?" : std::to_string(time) + "/" + std::to_string(size);
}

} // namespace

std::string run_state(const embed_request& request, const directory_contents& contents)
{
    std::uint64_t hash = add(fnv_basis, "kormelt-embed " KORMELT_VERSION);
    for (const char* word : request.words)
        hash = add(hash, word);
    // A generator run by its path is itself a file the run depends on.
    const std::string program = request.words.empty() ? "" : request.words[0];
    if (program.find_first_of("/\\") != std::string::npos)
        hash = add(hash, time_and_size(program, false));
    const std::string directory = request.file;
    for (const std::string& folder : contents.folders)
        hash = add(add(hash, folder), time_and_size(folder.empty() ? directory : directory + "/" + folder, true));
    for (const std::string& file : contents.files)
        hash = add(add(hash, file), time_and_size(directory + "/" + file, false));
    // 16 digits plus the zero that value initialization leaves at the end; a hash of 0x1F gives
    // "000000000000001F".
    std::array<char, 17> digits{};
    for (int i = 15; i >= 0; --i, hash >>= 4)
        digits[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[hash & 0xF];
    return digits.data();
}

bool file_holds(const char* path, const std::string& text)
{
    std::FILE* file = open_for_reading(path);
    if (file == nullptr)
        return false;
    // One byte more than text is read, so a longer file differs: with a 10-byte text and an
    // 11-byte file, count is 11.
    std::string held(text.size() + 1, '\0');
    const std::size_t count = std::fread(held.data(), 1, held.size(), file);
    std::fclose(file);
    return count == text.size() && held.compare(0, count, text) == 0;
}
