#include "embed/embed_text.hpp"
#include "embed/source_parts.hpp"

namespace {

// An escape's three digits stop it: the next character is never read as
// part of it, and a literal may be cut after any escape.
std::string escaped(unsigned char byte)
{
    if (byte == '"' || byte == '\\' || byte == '?')
        return {'\\', static_cast<char>(byte)};
    if (byte >= 0x20 && byte < 0x7F)
        return {static_cast<char>(byte)};
    return {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
            static_cast<char>('0' + (byte & 7))};
}

// A lookup by halves over the sorted paths: no state, no allocation.
std::string find_function(const std::string& name, std::size_t count)
{
    return "const struct kormelt_file *" + name + "_find(const char *path) KORMELT_NOEXCEPT\n"
           "{\n"
           "    size_t low = 0;\n"
           "    size_t high = " + std::to_string(count) + ";\n"
           "    if (path == NULL)\n"
           "        return NULL;\n"
           "    while (low < high) {\n"
           "        size_t middle = low + (high - low) / 2;\n"
           "        int order = strcmp(path, " + name + "[middle].path);\n"
           "        if (order == 0)\n"
           "            return &" + name + "[middle];\n"
           "        if (order < 0)\n"
           "            high = middle;\n"
           "        else\n"
           "            low = middle + 1;\n"
           "    }\n"
           "    return NULL;\n"
           "}\n";
}

} // namespace

std::string blob_name(std::string_view name)
{
    return "kormelt_blob_" + std::string(name);
}

std::string c_string_literal(std::string_view bytes)
{
    // Short lines for every compiler's limit on one literal; C89's limit of
    // 509 characters on the whole string is quieted where the table is.
    constexpr std::size_t piece = 480;
    std::string literal = "\"";
    std::size_t line = 0;
    for (const char c : bytes) {
        const std::string unit = escaped(static_cast<unsigned char>(c));
        if (line + unit.size() > piece) {
            literal += "\"\n        \"";
            line = 0;
        }
        literal += unit;
        line += unit.size();
    }
    return literal + "\"";
}

std::string table_source_text(std::string_view name, std::span<const table_entry> entries,
                              const embedded_file& blob, const embed_options& options)
{
    const std::string n(name);
    const std::string count = std::to_string(entries.size());
    // The blob holds each entry's 0 byte of TEXT itself.
    embed_options blob_options = options;
    blob_options.text = false;
    std::string text = "/* Made by kormelt-embed: a table of " + count + " files in a blob of " +
                       std::to_string(blob.size) + " bytes whose FNV-1a hash is " + hex64(blob.hash) +
                       ". Changes here are lost. */\n#include \"" + n + ".h\"\n#include <string.h>\n" +
                       // No entry of an empty folder would use its blob.
                       (entries.empty() ? "" : array_text(blob, name, blob_options, array_linkage::internal)) +
                       "#ifdef __GNUC__\n#pragma GCC diagnostic push\n"
                       "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n#endif\n"
                       "const struct kormelt_file " + n + "[] = {\n";
    for (const table_entry& entry : entries)
        text += "    {" + c_string_literal(entry.path) + ", " + std::string(blob.name) + " + " +
                std::to_string(entry.offset) + ", " + std::to_string(entry.size) + ", " +
                std::to_string(entry.original_size) + "},\n";
    // C has no empty array; the entry after the last is there in every table.
    return text + "    {NULL, NULL, 0, 0}\n};\n#ifdef __GNUC__\n#pragma GCC diagnostic pop\n#endif\n"
                  "const size_t " + n + "_count = " + count + ";\n\n" + find_function(n, entries.size());
}
