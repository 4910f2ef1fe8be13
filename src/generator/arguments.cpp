#include "generator/arguments.hpp"

#include "driver/files.hpp"
#include "embed/folder_rules.hpp"
#include "generator/gzip.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#ifndef KORMELT_VERSION
#error "build with KORMELT_VERSION defined, as CMakeLists.txt does"
#endif

namespace {

constexpr const char* usage =
    "usage: kormelt-embed [--align <bytes>] [--section <section>] [--text] [--listing]\n"
    "                     [--visibility <visibility>] [--export <macro>] [--stamp <file>]\n"
    "                     <name> <file> <folder>\n"
    "       kormelt-embed --directory [--files <glob>]... [--compress gzip] [--depfile <file>]\n"
    "                     [the options above] <name> <directory> <folder>\n";

bool is_identifier(std::string_view name)
{
    const auto letter = [](char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.empty() || !letter(name[0]))
        return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

// A power of two that every assembler and compiler here takes.
std::uint32_t alignment(const char* word)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(word, &end, 10);
    if (word[0] < '1' || word[0] > '9' || *end != '\0' || value > 1073741824u || (value & (value - 1)) != 0)
        embed_error("--align takes a power of two from 1 to 1073741824, not ", word);
    return static_cast<std::uint32_t>(value);
}

// An ELF visibility, as CMake's VISIBILITY_PRESET names them.
const char* visibility(const char* word)
{
    for (const std::string_view known : {"default", "hidden", "protected", "internal"})
        if (known == word)
            return word;
    embed_error("--visibility is default, hidden, protected or internal, not ", word);
}

// gzip is the one compression there is.
bool gzip_asked(const char* word)
{
    if (std::string_view(word) != "gzip")
        embed_error("--compress takes gzip, not ", word);
    return true;
}

bool is_section_name(std::string_view section)
{
    if (section.empty())
        return false;
    for (const char c : section)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              std::strchr("_.$,", c) != nullptr))
            return false;
    return true;
}

// The words that only a directory takes, once all are read.
void check_directory_words(const embed_request& request)
{
    if (!request.directory) {
        if (!request.globs.empty() || request.gzip || request.depfile != nullptr)
            embed_error("--files, --compress and --depfile go with --directory", "");
        return;
    }
    for (const std::string_view glob : request.globs)
        if (!glob_is_valid(glob))
            embed_error("--files takes a pattern relative to the directory, with / between its parts, not ", glob);
    if (request.gzip && !gzip_available)
        embed_error("--compress gzip needs zlib, which this kormelt-embed was built without", "");
}

} // namespace

void embed_error(const char* message, std::string_view subject)
{
    const std::string text = "kormelt-embed: " + std::string(message) + std::string(subject) + "\n";
    fatal_error(text.c_str());
}

embed_request read_arguments(std::span<const char* const> words)
{
    embed_request request{};
    std::size_t at = 1;
    const auto value = [&](const char* option) {
        if (at + 1 >= words.size())
            embed_error("a value must follow ", option);
        return words[++at];
    };
    for (; at < words.size() && words[at][0] == '-'; ++at) {
        const std::string_view word = words[at];
        if (word == "--") {
            ++at;
            break;
        }
        if ((word == "--help" || word == "--version") && words.size() == 2) {
            std::fputs(word == "--help" ? usage : "kormelt-embed " KORMELT_VERSION "\n", stdout);
            std::exit(0);
        }
        if (word == "--align")
            request.options.align = alignment(value("--align"));
        else if (word == "--section")
            request.options.section = value("--section");
        else if (word == "--text")
            request.options.text = true;
        else if (word == "--listing")
            request.options.listing_only = true;
        else if (word == "--visibility")
            request.options.visibility = visibility(value("--visibility"));
        else if (word == "--export")
            request.options.export_macro = value("--export");
        else if (word == "--stamp")
            request.stamp = value("--stamp");
        else if (word == "--directory")
            request.directory = true;
        else if (word == "--files")
            request.globs.push_back(value("--files"));
        else if (word == "--compress")
            request.gzip = gzip_asked(value("--compress"));
        else if (word == "--depfile")
            request.depfile = value("--depfile");
        else
            embed_error("no such option: ", word);
    }
    if (words.size() - at != 3) {
        std::fputs(usage, stdout);
        embed_error("three words follow the options: ",
                    request.directory ? "<name> <directory> <folder>" : "<name> <file> <folder>");
    }
    request.name = words[at];
    request.file = words[at + 1];
    request.folder = words[at + 2];
    if (!is_identifier(request.name))
        embed_error("the name is not a C identifier: ", request.name);
    if (!request.options.export_macro.empty() && !is_identifier(request.options.export_macro))
        embed_error("--export takes a macro's name, not ", request.options.export_macro);
    if (!request.options.section.empty() && !is_section_name(request.options.section))
        embed_error("a section's name is letters, digits and _ . $ , not ", request.options.section);
    check_directory_words(request);
    return request;
}
