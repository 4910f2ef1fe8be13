#pragma once

// The blob of a table: each file's data, the file or its gzip stream, laid
// out as the program's memory holds it, and where each one lies.

#include "embed/embed_text.hpp"

#include <span>
#include <string>
#include <vector>

struct blob_layout {
    std::vector<table_entry> entries; // in the order of the paths
    std::uint64_t size;
    std::uint64_t hash; // FNV-1a of the blob's bytes
};

// Writes the blob of the files at the paths under the directory to a new
// file: each one's data starts at a multiple of ALIGN, zero bytes between,
// and with TEXT is followed by one 0 byte, outside its size.
blob_layout write_blob(const std::string& directory, std::span<const std::string> paths, const std::string& to,
                       const embed_options& options, bool gzip);
