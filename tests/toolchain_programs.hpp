#pragma once

// The programs that the toolchain test builds: one C or C++ program that
// includes every fixture's listing the README's way, as an array of its own,
// and writes each array back to a file named after its fixture; and one
// assembler program that includes them one after the other.

#include "doc_blocks.hpp"
#include "toolchain_fixtures.hpp"

#include <string>
#include <utility>

// The README's lines with its array and listing named after the fixture.
inline std::string included(std::string snippet, const std::string& name)
{
    for (const auto& [word, replacement] : {std::pair<std::string, std::string>{"data[]", name + "[]"},
                                            {"\"sample.inc\"", "\"" + name + ".inc\""}})
        snippet.replace(snippet.find(word), word.size(), replacement);
    return snippet;
}

inline std::string c_program(const std::string& snippet)
{
    std::string program = "#include <stdio.h>\n";
    for (const fixture& input : fixtures)
        program += included(snippet, input.name);
    program += "static int put(const char *name, const unsigned char *bytes, size_t size)\n"
               "{\n"
               "    FILE *out = fopen(name, \"wb\");\n"
               "    int written = out != NULL && fwrite(bytes, 1, size, out) == size;\n"
               "    return out != NULL && fclose(out) == 0 && written;\n"
               "}\n"
               "int main(void)\n"
               "{\n"
               "    int ok = 1;\n";
    for (const fixture& input : fixtures)
        program += "    ok &= put(\"" + std::string(input.name) + ".out\", " + input.name + ", sizeof " + input.name +
                   ");\n";
    return program + "    return ok ? 0 : 1;\n}\n";
}

inline std::string asm_program()
{
    std::string program;
    for (const fixture& input : fixtures)
        program += std::string(input.name) + ":\n%include \"" + input.name + ".asm\"\n";
    return program;
}
