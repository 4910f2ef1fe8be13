/*
 * Matches --files patterns against folder paths by splitting both at / and comparing the parts
 * recursively: a ** part tries every count of skipped path parts, and any other part is matched
 * character by character, with the last * backtracking. glob_is_valid uses the same splitting to
 * reject patterns that could never name a path.
 */
#include "embed/folder_rules.hpp"

#include <vector>

namespace {

// An empty path gives one empty part, and a leading, trailing or doubled slash gives an empty part
// too: "a//b" splits into a, "" and b.
std::vector<std::string_view> parts_of(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

// Past the UTF-8 character that starts at i.
std::size_t next_character(std::string_view text, std::size_t i)
{
    // Continuation bytes have the form 10xxxxxx, so skipping them lets ? take a whole character;
    // the result never passes text.size().
    for (++i; i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; ++i) {
    }
    return i;
}

// One part against one pattern part: the last * seen takes one more
// character each time the rest fails, which is enough for * alone.
bool part_matches(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_name = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n = next_character(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star;
            n = star_name = next_character(name, star_name);
        } else {
            return false;
        }
    }
    // Trailing stars take the empty rest, so "ab*" names "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool parts_match(std::span<const std::string_view> pattern, std::span<const std::string_view> path)
{
    if (pattern.empty())
        return path.empty();
    if (pattern[0] == "**") {
        for (std::size_t skipped = 0; skipped <= path.size(); ++skipped)
            if (parts_match(pattern.subspan(1), path.subspan(skipped)))
                return true;
        return false;
    }
    return !path.empty() && part_matches(pattern[0], path[0]) && parts_match(pattern.subspan(1), path.subspan(1));
}

} // namespace

bool glob_matches(std::string_view pattern, std::string_view path)
{
    const std::vector<std::string_view> pattern_parts = parts_of(pattern);
    const std::vector<std::string_view> path_parts = parts_of(path);
    return parts_match(pattern_parts, path_parts);
}

// An empty or absolute pattern fails here, since its first part is empty.
bool glob_is_valid(std::string_view pattern)
{
    for (const std::string_view part : parts_of(pattern))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}
