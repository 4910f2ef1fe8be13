/*
 * Builds the header of one embedded file: an include guard, stddef.h, an optional export macro,
 * and extern "C" declarations of the array and its size. When --export is given, each declaration
 * starts with the export word. export_block and export_word are shared with the table header.
 */
#include "embed/embed_text.hpp"
#include "embed/source_parts.hpp"

// Exported symbols are dllexport where the shared library is built and
// dllimport where it is used on Windows, and visible on ELF whatever the
// library's default.
std::string export_block(std::string_view name, const embed_options& options)
{
    const std::string macro = "KORMELT_EXPORT_" + std::string(name);
    // With no export macro nothing is defined, and export_word adds nothing either, so the
    // declarations never name an undefined macro.
    if (options.export_macro.empty())
        return "";
    // The --export macro picks dllexport while the library builds; GCC and Clang get default
    // visibility, and any other compiler gets an empty macro.
    return "#if defined(_WIN32) || defined(__CYGWIN__)\n"
           "#ifdef " + std::string(options.export_macro) + "\n"
           "#define " + macro + " __declspec(dllexport)\n"
           "#else\n"
           "#define " + macro + " __declspec(dllimport)\n"
           "#endif\n"
           "#elif defined(__GNUC__)\n"
           "#define " + macro + " __attribute__((visibility(\"default\")))\n"
           "#else\n"
           "#define " + macro + "\n"
           "#endif\n";
}

std::string export_word(std::string_view name, const embed_options& options)
{
    // For the name img this gives "KORMELT_EXPORT_img ", whose blank separates it from const.
    return options.export_macro.empty() ? "" : "KORMELT_EXPORT_" + std::string(name) + " ";
}

std::string header_text(std::string_view name, const embed_options& options)
{
    const std::string n(name);
    const std::string exported = export_word(name, options);
    return "/* Made by kormelt-embed: the bytes of an embedded file. Changes here are lost. */\n"
           "#ifndef KORMELT_EMBED_" + n + "_H\n"
           "#define KORMELT_EMBED_" + n + "_H\n"
           "#include <stddef.h>\n" + export_block(name, options) +
           "#ifdef __cplusplus\n"
           "extern \"C\" {\n"
           "#endif\n"
           "extern " + exported + "const unsigned char " + n + "[];\n"
           "extern " + exported + "const size_t " + n + "_size;\n"
           "#ifdef __cplusplus\n"
           "}\n"
           "#endif\n"
           "#endif\n";
}
