#pragma once

// What kormelt-embed writes for an embedded file: the header that declares
// the array and its size, and the one source that defines them, which
// chooses by the preprocessor the fastest way the compiler has. Pure
// functions from a description to text; they know no file.

#include <cstdint>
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

// FNV-1a, 64 bits: continues hash over bytes; starts from fnv_basis.
inline constexpr std::uint64_t fnv_basis = 0xCBF29CE484222325u;
std::uint64_t fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t count);
