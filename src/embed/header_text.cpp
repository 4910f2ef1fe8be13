#include "embed/embed_text.hpp"

std::string header_text(std::string_view name)
{
    const std::string n(name);
    return "/* Made by kormelt-embed: the bytes of an embedded file. Changes here are lost. */\n"
           "#ifndef KORMELT_EMBED_" + n + "_H\n"
           "#define KORMELT_EMBED_" + n + "_H\n"
           "#include <stddef.h>\n"
           "#ifdef __cplusplus\n"
           "extern \"C\" {\n"
           "#endif\n"
           "extern const unsigned char " + n + "[];\n"
           "extern const size_t " + n + "_size;\n"
           "#ifdef __cplusplus\n"
           "}\n"
           "#endif\n"
           "#endif\n";
}

std::uint64_t fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3u;
    return hash;
}
