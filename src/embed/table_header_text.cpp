/*
 * Builds the header of a folder's table. It holds a guard, stddef.h and the export macro. It then
 * holds the shared kormelt_file part, guarded by KORMELT_FILE_DECLARED so that several table
 * headers can share one unit. After that come extern "C" declarations of the table, its count and
 * its C lookup. For C++17 and later, a std::string_view overload searches the same array through
 * kormelt::find.
 */
#include "embed/embed_text.hpp"
#include "embed/source_parts.hpp"

namespace {

// What every table shares, once in a unit however many tables it includes:
// the entry, and for C++17 and later the views of an entry and a lookup by
// std::string_view. The text view cannot be constexpr, since it casts the
// bytes to char; a table's own lookup cannot, since its entries are in
// another unit.
const char* const shared_part =
    "#ifndef KORMELT_FILE_DECLARED\n"
    "#define KORMELT_FILE_DECLARED\n"
    "#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus\n"
    "#define KORMELT_CPLUSPLUS _MSVC_LANG\n"
    "#elif defined(__cplusplus)\n"
    "#define KORMELT_CPLUSPLUS __cplusplus\n"
    "#else\n"
    "#define KORMELT_CPLUSPLUS 0L\n"
    "#endif\n"
    "#if KORMELT_CPLUSPLUS >= 201103L\n"
    "#define KORMELT_NOEXCEPT noexcept\n"
    "#else\n"
    "#define KORMELT_NOEXCEPT\n"
    "#endif\n"
    "/* One file of a table: its path in the folder, with / between its parts;\n"
    "   its data, the file's bytes or their gzip stream; the data's size; and\n"
    "   the file's size. */\n"
    "struct kormelt_file {\n"
    "    const char *path;\n"
    "    const unsigned char *data;\n"
    "    size_t size;\n"
    "    size_t original_size;\n"
    "};\n"
    "#if KORMELT_CPLUSPLUS >= 201703L\n"
    "#include <string_view>\n"
    "#if KORMELT_CPLUSPLUS >= 202002L && __has_include(<span>)\n"
    "#include <span>\n"
    "#endif\n"
    "namespace kormelt {\n"
    "constexpr std::string_view path(const kormelt_file &file) noexcept\n"
    "{\n"
    "    return file.path != nullptr ? std::string_view(file.path) : std::string_view();\n"
    "}\n"
    "inline std::string_view text(const kormelt_file &file) noexcept\n"
    "{\n"
    "    return std::string_view(reinterpret_cast<const char *>(file.data), file.size);\n"
    "}\n"
    "#ifdef __cpp_lib_span\n"
    "constexpr std::span<const unsigned char> bytes(const kormelt_file &file) noexcept\n"
    "{\n"
    "    return std::span<const unsigned char>(file.data, file.size);\n"
    "}\n"
    "#endif\n"
    "/* The entry of that path among count sorted ones, or nullptr. */\n"
    "constexpr const kormelt_file *find(const kormelt_file *table, size_t count, std::string_view key) noexcept\n"
    "{\n"
    "    size_t low = 0;\n"
    "    size_t high = count;\n"
    "    while (low < high) {\n"
    "        const size_t middle = low + (high - low) / 2;\n"
    "        const int order = key.compare(table[middle].path);\n"
    "        if (order == 0)\n"
    "            return &table[middle];\n"
    "        if (order < 0)\n"
    "            high = middle;\n"
    "        else\n"
    "            low = middle + 1;\n"
    "    }\n"
    "    return nullptr;\n"
    "}\n"
    "} /* namespace kormelt */\n"
    "#endif\n"
    "#endif\n";

} // namespace

// The shared part takes the larger of _MSVC_LANG and __cplusplus as the language level.
// KORMELT_NOEXCEPT is noexcept only from C++11 on. The views and kormelt::find appear only from
// C++17, and bytes appears only where <span> exists and defines __cpp_lib_span. kormelt::find
// halves [low, high) with middle = low + (high - low) / 2, which cannot overflow. For count 5 and
// a key at index 3, middle goes 2, 4, 3. Since high starts at count, the NULL-path entry after the
// last is never compared.
std::string table_header_text(std::string_view name, const embed_options& options)
{
    // key.compare orders chars as unsigned char, as strcmp does. That is why the strcmp order of
    // the entries serves both lookups.
    const std::string n(name);
    const std::string exported = export_word(name, options);
    // For the name assets this declares assets, assets_count and assets_find under the guard
    // KORMELT_TABLE_assets_H. The string_view overload stands after the extern "C" block so that
    // it has C++ linkage. Two functions of one name cannot both have C linkage.
    return "/* Made by kormelt-embed: a table of the files of a folder. Changes here are lost. */\n"
           "#ifndef KORMELT_TABLE_" + n + "_H\n"
           "#define KORMELT_TABLE_" + n + "_H\n"
           "#include <stddef.h>\n" + export_block(name, options) + shared_part +
           "#ifdef __cplusplus\n"
           "extern \"C\" {\n"
           "#endif\n"
           "/* The files sorted by path in strcmp order, then an entry whose path is\n"
           "   NULL. */\n"
           "extern " + exported + "const struct kormelt_file " + n + "[];\n"
           "extern " + exported + "const size_t " + n + "_count;\n"
           "/* The file of that path, or NULL; it needs no set-up and is safe from any\n"
           "   thread. */\n" +
           exported + "const struct kormelt_file *" + n + "_find(const char *path) KORMELT_NOEXCEPT;\n"
           "#ifdef __cplusplus\n"
           "}\n"
           "#endif\n"
           "#if KORMELT_CPLUSPLUS >= 201703L\n"
           "inline const kormelt_file *" + n + "_find(std::string_view path) noexcept\n"
           "{\n"
           "    return kormelt::find(" + n + ", " + n + "_count, path);\n"
           "}\n"
           "#endif\n"
           "#endif\n";
}
