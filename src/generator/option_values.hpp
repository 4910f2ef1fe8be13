#pragma once

// The values of kormelt-embed's options, each checked as it is read; a
// value that will not do ends the run with a message that names it.

#include "generator/arguments.hpp"

#include <cstdint>
#include <string_view>

std::uint32_t alignment(const char* word);
const char* visibility(const char* word);
const char* list_form(const char* word, embed_request& request);
bool gzip_asked(const char* word);
bool is_section_name(std::string_view section);
void check_directory_words(const embed_request& request);
