#include "embed/folder_rules.hpp"

#include <cstring>

namespace {

// Characters that both readers take as part of a name, unescaped.
bool plain(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           static_cast<unsigned char>(c) >= 0x80 || (c != '\0' && std::strchr("+,-./_{}!@()~", c) != nullptr);
}

std::string escaped(std::string_view path)
{
    std::string text;
    for (const char c : path) {
        if (c == ' ' || c == '#')
            text += '\\';
        else if (c == '$')
            text += '$';
        text += c;
    }
    return text;
}

} // namespace

bool depfile_can_name(std::string_view path)
{
    if (path.empty() || path[0] == '~' || (path.back() == ')' && path.find('(') != std::string_view::npos))
        return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '\\') {
            // A backslash is itself before a plain character; before a
            // blank, a # or the end it would escape or be doubled.
            const std::size_t next = path.find_first_not_of('\\', i);
            if (next == std::string_view::npos || !plain(path[next]))
                return false;
            i = next - 1;
        } else if (c == ':') {
            // A drive, as in C:/build.
            const bool drive = i == 1 && path.size() > 2 && path[2] == '/' &&
                               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
            if (!drive)
                return false;
        } else if (!plain(c) && c != ' ' && c != '#' && c != '$') {
            return false;
        }
    }
    return true;
}

std::string depfile_text(std::string_view target, std::span<const std::string> dependencies)
{
    std::string text = escaped(target) + ":";
    for (const std::string& dependency : dependencies)
        text += " \\\n  " + escaped(dependency);
    text += "\n";
    for (const std::string& dependency : dependencies)
        text += escaped(dependency) + ":\n";
    return text;
}
