/*
 * Checks a requested name: ASCII letters, digits and _, not starting with a digit and not in the
 * keyword list included at build time.
 */
#include "embed/names.hpp"

#include <algorithm>
#include <array>

namespace {

// From cmake/KormeltKeywords.txt, which kormelt_embed reads too.
constexpr std::string_view keywords[] = {
#include "embed/keywords.inc"
};

bool letter(char c)
{
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool is_identifier(std::string_view name)
{
    // A byte above 0x7F fails, so no UTF-8 name passes.
    return !name.empty() && letter(name[0]) &&
           std::all_of(name.begin(), name.end(), [](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

bool is_keyword(std::string_view name)
{
    return std::find(std::begin(keywords), std::end(keywords), name) != std::end(keywords);
}
