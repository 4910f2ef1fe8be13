#include "generator/option_values.hpp"

#include "embed/folder_rules.hpp"
#include "generator/gzip.hpp"

#include <cstdlib>
#include <cstring>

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

// The dialect of a listing asked for alone; the listing's name follows.
const char* list_form(const char* word, embed_request& request)
{
    const std::string_view form = word;
    if (form != "c" && form != "asm")
        embed_error("--list takes c or asm, not ", word);
    request.list_form = form == "c" ? dialect::c : dialect::assembler;
    return word;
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

