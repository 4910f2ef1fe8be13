/*
 * Walks a directory recursively and returns its folders and the files the globs take, as paths
 * relative to it and sorted. The walk struct carries the root, the globs, the results and a stack
 * of resolved folders through read_folder's recursion. The root folder is recorded as the empty
 * path. Every folder is recorded, whatever the globs say, so that run_state and the depfile see
 * each one.
 */
#include "generator/walk.hpp"

#include "embed/folder_rules.hpp"
#include "generator/arguments.hpp"
#include "generator/outputs.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string utf8(const fs::path& path)
{
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

struct walk {
    const std::string& directory;
    std::span<const char* const> globs;
    directory_contents found;
    // Pushed on entry and popped on exit, so it holds only the chain from the root down to the
    // folder being read.
    std::vector<fs::path> above; // the folders being read, resolved
};

std::string shown(const walk& w, const std::string& relative)
{
    // The path used both to open an entry and to name it in messages.
    return relative.empty() ? w.directory : w.directory + "/" + relative;
}

bool wanted(const walk& w, const std::string& relative)
{
    // Globs match against the relative path, with / between its parts; an empty list takes every
    // file.
    return w.globs.empty() ||
           std::any_of(w.globs.begin(), w.globs.end(), [&](const char* glob) { return glob_matches(glob, relative); });
}

void read_folder(walk& w, const std::string& relative)
{
    std::error_code error;
    const fs::path folder = native_path(shown(w, relative));
    const fs::path resolved = fs::canonical(folder, error);
    if (error)
        embed_error("cannot read the folder ", shown(w, relative));
    // A resolved path already on the stack means a link leads back up the chain.
    if (std::find(w.above.begin(), w.above.end(), resolved) != w.above.end())
        embed_error("a link leads back to a folder that holds it: ", shown(w, relative));
    w.above.push_back(resolved);
    w.found.folders.push_back(relative);
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = utf8(entries->path().filename());
        const std::string path = relative.empty() ? name : relative + "/" + name;
        std::error_code status_error;
        // status follows links, so a link to a folder is recursed into and a broken link has no
        // status.
        const fs::file_status status = entries->status(status_error);
        // Folders are read before the glob test, so a glob never stops the descent; unwanted
        // entries are skipped before their type is checked, so they cause no error.
        if (fs::is_directory(status))
            read_folder(w, path);
        else if (!wanted(w, path))
            continue;
        else if (fs::is_regular_file(status))
            w.found.files.push_back(path);
        else if (status_error || !fs::exists(status))
            embed_error("cannot read ", shown(w, path));
        else
            embed_error("neither a file nor a folder: ", shown(w, path));
    }
    if (error)
        embed_error("cannot read the folder ", shown(w, relative));
    // Popping here lets two sibling links reach the same folder without counting as a loop.
    w.above.pop_back();
}

} // namespace

directory_contents walk_directory(const std::string& directory, std::span<const char* const> globs)
{
    std::error_code error;
    if (!fs::is_directory(native_path(directory), error))
        embed_error("not a directory: ", directory);
    walk w{directory, globs, {}, {}};
    read_folder(w, "");
    // Sorting by bytes makes the order independent of the order in which the folders are listed.
    std::sort(w.found.files.begin(), w.found.files.end());
    std::sort(w.found.folders.begin(), w.found.folders.end());
    return w.found;
}

bool lies_inside(const std::string& path, const std::string& directory)
{
    std::error_code error;
    // weakly_canonical also takes outputs that do not exist yet.
    const fs::path inner = fs::weakly_canonical(fs::absolute(native_path(path), error), error);
    const fs::path outer = fs::weakly_canonical(fs::absolute(native_path(directory), error), error);
    const fs::path relative = inner.lexically_relative(outer);
    // With directory /a/b, the path /a/b/out gives "out", which lies inside, and /a/out gives
    // "../out", which does not. The directory itself gives ".", which counts as inside.
    return !error && !relative.empty() && *relative.begin() != "..";
}
