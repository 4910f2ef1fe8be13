#pragma once

#include "embed/embed_text.hpp"

// The branch of the source for GCC and Clang: a file-scope __asm__ that
// assembles the copy with .incbin, and the preprocessor test that takes it.
extern const char* const incbin_condition;
std::string incbin_text(const embedded_file& file, const embed_options& options);

// A path inside a C string literal that the assembler reads as a string:
// only printable ASCII reaches the source, and the assembler gets every
// other byte back from an octal escape.
std::string assembler_string(std::string_view path);
