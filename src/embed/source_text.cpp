#include "embed/asm_text.hpp"
#include "embed/embed_text.hpp"

#include <array>

namespace {

std::string hex64(std::uint64_t value)
{
    std::array<char, 17> digits{};
    for (int i = 15; i >= 0; --i, value >>= 4)
        digits[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return digits.data();
}

// ALIGN and SECTION for the ways that define the array in C, in the form
// of the compiler that compiles it; a compiler that has none stops.
std::string placement(const embed_options& options)
{
    const bool align = options.align != 0;
    const bool section = !options.section.empty();
    if (!align && !section)
        return "#define KORMELT_PLACEMENT\n";
    std::string gnu = align ? "aligned(" + std::to_string(options.align) + ")" : "";
    if (section)
        gnu += (align ? ", section(\"" : "section(\"") + std::string(options.section) + "\")";
    std::string text = "#if defined(__GNUC__)\n#define KORMELT_PLACEMENT __attribute__((" + gnu + "))\n";
    if (!section)
        text += "#elif defined(_MSC_VER)\n#define KORMELT_PLACEMENT __declspec(align(" +
                std::to_string(options.align) + "))\n";
    return text + "#else\n#error \"kormelt-embed: " +
           (section ? "SECTION needs GCC or Clang" : "ALIGN needs GCC, Clang or MSVC") + "\"\n#endif\n";
}

std::string array(const embedded_file& file, const std::string& bound)
{
    return "KORMELT_PLACEMENT const unsigned char " + std::string(file.name) + "[" + bound + "] =";
}

std::string size_from_sizeof(const embedded_file& file, const embed_options& options)
{
    const std::string name(file.name);
    return "const size_t " + name + "_size = sizeof " + name + (options.text ? " - 1" : "") + ";\n";
}

// clang 16 and later take the comment's double-byte pairs for invalid
// UTF-8 under -Wpedantic; other compilers see none of this.
std::string listing_way(const embedded_file& file, const embed_options& options)
{
    const char* const open = "#ifdef __has_warning\n#if __has_warning(\"-Winvalid-utf8\")\n";
    const char* const close = "#endif\n#endif\n";
    // The element past the listing's items is 0.
    const std::string bound = options.text ? std::to_string(file.size + 1) : "";
    return std::string(open) + "#pragma clang diagnostic push\n#pragma clang diagnostic ignored \"-Winvalid-utf8\"\n" +
           close + array(file, bound) + "\n#include \"" + std::string(file.name) + ".inc\"\n" + open +
           "#pragma clang diagnostic pop\n" + close + size_from_sizeof(file, options);
}

std::string embed_way(const embedded_file& file, const embed_options& options)
{
    return array(file, "") + " {\n#embed \"" + std::string(file.name) + ".bin\"" +
           (options.text ? " suffix(, 0)" : "") + "\n};\n" + size_from_sizeof(file, options);
}

// C has no empty array: an empty file gives one 0 byte and the size 0.
std::string empty_way(const embedded_file& file)
{
    return array(file, "1") + " {0};\nconst size_t " + std::string(file.name) + "_size = 0;\n";
}

} // namespace

std::string source_text(const embedded_file& file, const embed_options& options)
{
    // The hash makes the source change with the bytes, so that a compiler
    // cache or a build tool that compares sources sees every change.
    std::string text = "/* Made by kormelt-embed: " + std::to_string(file.size) +
                       " bytes whose FNV-1a hash is " + hex64(file.hash) +
                       ". Changes here are lost. */\n#include \"" + std::string(file.name) + ".h\"\n" +
                       placement(options);
    if (file.size == 0)
        return text + empty_way(file);
    if (options.listing_only)
        return text + listing_way(file, options);
    // #embed where the compiler takes it without a word and finds the copy:
    // clang 19 finds nothing beside a source whose folder holds a backslash.
    return text + "#if " + incbin_condition + "\n" + incbin_text(file, options) + "#else\n" +
           "#if defined(__has_embed) && ((defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L) || "
           "defined(__cpp_pp_embed))\n#if __has_embed(\"" + std::string(file.name) +
           ".bin\") == __STDC_EMBED_FOUND__\n#define KORMELT_EMBED\n#endif\n#endif\n"
           "#ifdef KORMELT_EMBED\n" + embed_way(file, options) + "#else\n" + listing_way(file, options) +
           "#endif\n#endif\n";
}

std::uint64_t fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3u;
    return hash;
}
