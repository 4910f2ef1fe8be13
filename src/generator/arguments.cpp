/*
 * Parses the command line of kormelt-embed into an embed_request. Options come first, and each
 * option that takes a value consumes the next word. Then come positional words, whose count
 * depends on the mode: --list stands alone with a file and a listing. Otherwise a name, a file or
 * directory, and an output folder follow. The name and option values are checked before
 * check_directory_words sees the whole request. Errors go through embed_error, which hands a
 * prefixed message to fatal_error.
 */
#include "generator/arguments.hpp"

#include "driver/files.hpp"
#include "embed/names.hpp"
#include "generator/option_values.hpp"

#include <cstdlib>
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
    "                     [the options above] <name> <directory> <folder>\n"
    "       kormelt-embed --list c|asm <file> <listing>\n";

} // namespace

void embed_error(const char* message, std::string_view subject)
{
    // The message is joined straight to subject, so messages end with a blank. For --foo this
    // reads "kormelt-embed: no such option: --foo".
    const std::string text = "kormelt-embed: " + std::string(message) + std::string(subject) + "\n";
    fatal_error(text.c_str());
}

embed_request read_arguments(std::span<const char* const> words)
{
    embed_request request{};
    request.words = words;
    std::size_t at = 1;
    std::size_t options = 0;
    // The check fails when the option is the last word. Otherwise at moves onto the value, and the
    // loop's ++at then steps past it: for prog --align 16, at goes from 1 to 2 and "16" is
    // returned.
    const auto value = [&](const char* option) {
        if (at + 1 >= words.size())
            embed_error("a value must follow ", option);
        return words[++at];
    };
    // Options end at the first word not starting with -, or just after --, so a name beginning
    // with - can follow --. The break skips ++options, so -- is not counted.
    for (; at < words.size() && words[at][0] == '-'; ++at, ++options) {
        const std::string_view word = words[at];
        if (word == "--") {
            ++at;
            break;
        }
        // --help and --version act only as the sole argument; anywhere else they reach "no such
        // option".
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
        else if (word == "--list")
            request.listing = list_form(value("--list"), request);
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
    if (request.listing != nullptr) {
        // A listing alone is the tool's, which nothing else shapes.
        if (options != 1)
            embed_error("--list goes with no other option", "");
        if (words.size() - at != 2) {
            // The usage goes to stdout before the error, so the expected forms are shown.
            std::fputs(usage, stdout);
            embed_error("two words follow --list and its dialect: ", "<file> <listing>");
        }
        request.file = words[at];
        request.listing = words[at + 1];
        return request;
    }
    // For prog --text logo logo.png out, at ends at 2 with three words left.
    if (words.size() - at != 3) {
        std::fputs(usage, stdout);
        embed_error("three words follow the options: ",
                    request.directory ? "<name> <directory> <folder>" : "<name> <file> <folder>");
    }
    request.name = words[at];
    request.file = words[at + 1];
    request.folder = words[at + 2];
    // The name becomes symbols such as <name>_size and KORMELT_EMBED_<name>_H, so it must be an
    // identifier and no keyword.
    if (!is_identifier(request.name))
        embed_error("the name is not a C identifier: ", request.name);
    if (is_keyword(request.name))
        embed_error("the name is a keyword of C or C++: ", request.name);
    if (!request.options.export_macro.empty() && !is_identifier(request.options.export_macro))
        embed_error("--export takes a macro's name, not ", request.options.export_macro);
    if (!request.options.section.empty() && !is_section_name(request.options.section))
        embed_error("a section's name is letters, digits and _ . $ , not ", request.options.section);
    // Only now that all words and options are in place does check_directory_words see the request.
    check_directory_words(request);
    return request;
}
