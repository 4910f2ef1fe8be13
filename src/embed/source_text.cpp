#include "embed/asm_text.hpp"
#include "embed/embed_text.hpp"
#include "embed/source_parts.hpp"

#include <array>

namespace {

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

// What one way needs to know of the array it defines.
struct array_parts {
    const embedded_file& file;
    std::string stem;
    const embed_options& options;
    array_linkage linkage;
};

std::string array(const array_parts& a, const std::string& bound)
{
    const char* const storage = a.linkage == array_linkage::internal ? "static " : "";
    return storage + std::string("KORMELT_PLACEMENT const unsigned char ") + std::string(a.file.name) + "[" + bound +
           "] =";
}

std::string size_from_sizeof(const array_parts& a)
{
    if (a.linkage == array_linkage::internal)
        return "";
    const std::string name(a.file.name);
    return "const size_t " + name + "_size = sizeof " + name + (a.options.text ? " - 1" : "") + ";\n";
}

// clang 16 and later take the comment's double-byte pairs for invalid
// UTF-8 under -Wpedantic; other compilers see none of this.
std::string listing_way(const array_parts& a)
{
    const char* const open = "#ifdef __has_warning\n#if __has_warning(\"-Winvalid-utf8\")\n";
    const char* const close = "#endif\n#endif\n";
    // The element past the listing's items is 0.
    const std::string bound = a.options.text ? std::to_string(a.file.size + 1) : "";
    return std::string(open) + "#pragma clang diagnostic push\n#pragma clang diagnostic ignored \"-Winvalid-utf8\"\n" +
           close + array(a, bound) + "\n#include \"" + a.stem + ".inc\"\n" + open + "#pragma clang diagnostic pop\n" +
           close + size_from_sizeof(a);
}

std::string embed_way(const array_parts& a)
{
    return array(a, "") + " {\n#embed \"" + a.stem + ".bin\"" + (a.options.text ? " suffix(, 0)" : "") + "\n};\n" +
           size_from_sizeof(a);
}

// C has no empty array: an empty file gives one 0 byte and the size 0.
std::string empty_way(const array_parts& a)
{
    const std::string size = a.linkage == array_linkage::internal
                                 ? ""
                                 : "const size_t " + std::string(a.file.name) + "_size = 0;\n";
    return array(a, "1") + " {0};\n" + size;
}

// The blob's symbol is global for the assembler, so that the table finds it
// when -flto puts the two in different partitions, and hidden from
// everything outside the program or library; the C ways keep it static.
std::string incbin_way(const array_parts& a)
{
    if (a.linkage == array_linkage::external)
        return incbin_text(a.file, a.options);
    embed_options blob = a.options;
    blob.visibility = "hidden";
    blob.export_macro = "";
    return incbin_text(a.file, blob) + "#ifdef __cplusplus\nextern \"C\" {\n#endif\nextern const unsigned char " +
           std::string(a.file.name) + "[];\n#ifdef __cplusplus\n}\n#endif\n";
}

} // namespace

std::string hex64(std::uint64_t value)
{
    std::array<char, 17> digits{};
    for (int i = 15; i >= 0; --i, value >>= 4)
        digits[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return digits.data();
}

std::string array_text(const embedded_file& file, std::string_view stem, const embed_options& options,
                       array_linkage linkage)
{
    const array_parts a{file, std::string(stem), options, linkage};
    const std::string text = placement(options);
    if (file.size == 0)
        return text + empty_way(a);
    if (options.listing_only)
        return text + listing_way(a);
    // #embed where the compiler takes it without a word and finds the copy:
    // clang 19 finds nothing beside a source whose folder holds a backslash.
    return text + "#if " + incbin_condition + "\n" + incbin_way(a) + "#else\n" +
           "#if defined(__has_embed) && ((defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L) || "
           "defined(__cpp_pp_embed))\n#if __has_embed(\"" + a.stem +
           ".bin\") == __STDC_EMBED_FOUND__\n#define KORMELT_EMBED\n#endif\n#endif\n"
           "#ifdef KORMELT_EMBED\n" + embed_way(a) + "#else\n" + listing_way(a) + "#endif\n#endif\n";
}

std::string source_text(const embedded_file& file, const embed_options& options)
{
    // The hash makes the source change with the bytes, so that a compiler
    // cache or a build tool that compares sources sees every change.
    return "/* Made by kormelt-embed: " + std::to_string(file.size) + " bytes whose FNV-1a hash is " +
           hex64(file.hash) + ". Changes here are lost. */\n#include \"" + std::string(file.name) + ".h\"\n" +
           array_text(file, file.name, options, array_linkage::external);
}

std::uint64_t fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3u;
    return hash;
}
