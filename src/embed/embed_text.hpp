#pragma once

// What kormelt-embed writes for an embedded file: the header that declares
// the array and its size, and the one source that defines them, which
// chooses by the preprocessor the fastest way the compiler has; for a
// folder, the header and source of a table of its files. Pure functions
// from a description to text; they know no file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct embed_options {
    std::uint32_t align = 0;       // a power of two, or 0 for none
    std::string_view section;      // "" for the compiler's read-only data
    bool text = false;             // one 0 byte after the data, outside the size
    bool listing_only = false;     // the listing with every compiler
    std::string_view visibility;   // the target's ELF visibility, "" for default
    std::string_view export_macro; // defined while a shared library that
                                   // exports the symbols is built, or ""
};

struct embedded_file {
    std::string_view name;      // a C identifier
    std::uint64_t size;         // of the copy, as listed
    std::uint64_t hash;         // FNV-1a of the copy's bytes
    std::string_view copy_path; // the copy's absolute path, UTF-8
};

// Beside the source stand <name>.h, the listing <name>.inc and the copy
// <name>.bin, which it includes by those names.
std::string header_text(std::string_view name, const embed_options& options);
std::string source_text(const embedded_file& file, const embed_options& options);

// One file of a folder's table. Its data lies in the table's blob, the copy
// <name>.bin, at offset.
struct table_entry {
    std::string path;            // in the folder, with / between its parts, UTF-8
    std::uint64_t offset;        // of the data in the blob
    std::uint64_t size;          // of the data: the file, or its gzip stream
    std::uint64_t original_size; // of the file
};

// The header declares the table <name>, <name>_count and <name>_find; the
// source defines them, with the blob (described by blob, whose name is
// blob_name(name)) from <name>.bin or <name>.inc. The entries are sorted by
// path in strcmp order.
std::string table_header_text(std::string_view name, const embed_options& options);
std::string table_source_text(std::string_view name, std::span<const table_entry> entries,
                              const embedded_file& blob, const embed_options& options);
std::string blob_name(std::string_view name);

// The bytes as a C string literal of printable ASCII alone: every other
// byte is an octal escape of three digits, and a ? is escaped so that no
// trigraph forms. Long ones are cut into adjacent literals on lines of
// their own.
std::string c_string_literal(std::string_view bytes);

// FNV-1a, 64 bits: continues hash over bytes; starts from fnv_basis.
inline constexpr std::uint64_t fnv_basis = 0xCBF29CE484222325u;
std::uint64_t fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t count);
