#pragma once

// The blocks that the README and the man page show, taken out of them as
// they stand, for the tests that run or compare them.

#include <string>

// The text between start and the next end, or "" when there is none.
inline std::string between(const std::string& text, const std::string& start, const std::string& end)
{
    const std::size_t from = text.find(start);
    const std::size_t to = from == std::string::npos ? from : text.find(end, from + start.size());
    return to == std::string::npos ? "" : text.substr(from + start.size(), to - from - start.size());
}

// The lines of the man page's example after the comment line `.\" marker`,
// as man prints them: "\-" is a plain "-". "" when there is none.
inline std::string man_example(const std::string& page, const std::string& marker)
{
    std::string shown = between(page, ".\\\" " + marker + "\n.EX\n", ".EE\n");
    for (std::size_t at = shown.find("\\-"); at != std::string::npos; at = shown.find("\\-", at))
        shown.erase(at, 1);
    return shown;
}

// The lines of the README's fenced block of the language after the line
// `<!-- marker -->`. "" when there is none.
inline std::string readme_example(const std::string& readme, const std::string& marker, const std::string& language)
{
    return between(readme, "<!-- " + marker + " -->\n```" + language + "\n", "```\n");
}
