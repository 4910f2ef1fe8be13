#pragma once

// The pieces that the source and header of one file share with those of a
// folder's table.

#include "embed/embed_text.hpp"

// An array of one file has external linkage and a <name>_size beside it,
// and TEXT puts its 0 byte after the array. The blob of a table is internal
// to the table's source, has no size of its own, and holds each entry's 0
// byte itself.
enum class array_linkage { external, internal };

// The array file.name, defined the fastest way the compiler has, from
// <stem>.bin (the copy) or <stem>.inc (its listing) beside the source; the
// placement macros that it uses come first.
std::string array_text(const embedded_file& file, std::string_view stem, const embed_options& options,
                       array_linkage linkage);

// Sixteen upper-case hexadecimal digits.
std::string hex64(std::uint64_t value);

// The macro KORMELT_EXPORT_<name> that marks what a shared library exports,
// or "" when nothing is exported.
std::string export_block(std::string_view name, const embed_options& options);

// KORMELT_EXPORT_<name> and a blank, to put before an exported
// declaration, or "".
std::string export_word(std::string_view name, const embed_options& options);
