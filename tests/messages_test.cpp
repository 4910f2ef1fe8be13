// The README's table of messages names the messages of the man page's
// DIAGNOSTICS, in the same order, so that neither lacks one.

#include "doc_blocks.hpp"
#include "run_process.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// The first line of the usage text, then the tag of each .TP paragraph.
std::vector<std::string> man_page_messages()
{
    std::istringstream section(between(read_file(KORMELT_MAN_PAGE), ".SH DIAGNOSTICS\n", "\n.SH "));
    std::vector<std::string> messages;
    std::string before;
    for (std::string line; std::getline(section, line); before = line) {
        if (line.starts_with("Command: ") || (before == ".TP" && line.starts_with(".B \"")))
            messages.push_back(line.starts_with(".B") ? line.substr(4, line.size() - 5) : line);
    }
    return messages;
}

// The first code span of each row of the table under "| message | cause |".
std::vector<std::string> readme_messages()
{
    std::istringstream table(between(read_file(KORMELT_README), "| message | cause |\n|---|---|\n", "\n\n"));
    std::vector<std::string> messages;
    for (std::string row; std::getline(table, row);)
        messages.push_back(between(row, "| `", "`"));
    return messages;
}

TEST(messages, the_readme_names_those_of_the_man_page)
{
    const std::vector<std::string> man = man_page_messages();
    ASSERT_GE(man.size(), 2u) << "the man page's DIAGNOSTICS shows no messages";
    EXPECT_EQ(readme_messages(), man);
}

} // namespace
