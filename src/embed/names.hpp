#pragma once

#include <string_view>

// A name that becomes a symbol of C and C++ code: an identifier that no C
// or C++ standard takes for a keyword.
bool is_identifier(std::string_view name);
bool is_keyword(std::string_view name);
