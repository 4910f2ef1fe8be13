#pragma once

// The files kormelt-embed reads and writes. Each output is written under
// its name with ".part" added and then takes the place of the old one only
// when its bytes differ, so that a build tool that looks at times compiles
// nothing again for a file that was touched but not changed, and a failed
// run leaves no output that looks up to date. Every failure ends the
// process with a message that names the file.

#include "listing/listing.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct copied {
    std::uint64_t size;
    std::uint64_t hash;
};

// Opens the file to embed, before anything is written.
void open_file_to_embed(const char* name);

void make_folder(const std::string& folder);

// Copies the file to embed to a new file, counting and hashing its bytes.
copied copy_file(const char* from, const std::string& to);

// Writes the listing of one file into another, in a folder made when
// missing; returns the bytes listed.
std::uint64_t list_file(const std::string& from, const std::string& to, dialect form);

void write_text(const std::string& path, std::string_view text);

// Puts path + ".part" in the place of path, unless both hold the same bytes.
void replace_if_changed(const std::string& path);

// Puts path + ".part" in the place of path.
void replace(const std::string& path);

bool file_exists(const std::string& path);

// A path in UTF-8 as the file system takes it.
std::filesystem::path native_path(const std::string& path);

// The absolute form of a path, with / between its parts, in UTF-8.
std::string absolute_path(const std::string& path);
