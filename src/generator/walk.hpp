#pragma once

// What a directory holds for its table, read from the file system.

#include <span>
#include <string>
#include <vector>

struct directory_contents {
    std::vector<std::string> files;   // in strcmp order, relative, / between parts
    std::vector<std::string> folders; // every folder read, relative; "" for the directory
};

// The regular files under the directory, hidden ones too, that a pattern
// names, or all without one. A link is read as what it leads to; one that
// leads back into a folder above it, a broken link and anything that is
// neither a file nor a folder end the run with a message, unless no
// pattern names it: nothing is left out without a word.
directory_contents walk_directory(const std::string& directory, std::span<const char* const> globs);

// Whether the path is the directory or lies inside it, once both are
// absolute and their links resolved as far as they exist.
bool lies_inside(const std::string& path, const std::string& directory);
