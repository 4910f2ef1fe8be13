#include "embed/asm_text.hpp"

#include <array>

// ELF and PE/COFF targets assemble with the GNU assembler or one that reads
// its syntax; Apple's Mach-O and every other compiler take another way.
const char* const incbin_condition =
    "defined(__GNUC__) && (defined(__ELF__) || defined(_WIN32) || defined(__CYGWIN__)) && \\\n"
    "    defined(__SIZEOF_SIZE_T__) && (__SIZEOF_SIZE_T__ == 4 || __SIZEOF_SIZE_T__ == 8)";

namespace {

// A symbol takes the visibility of the target it belongs to, which the
// compiler gives a C definition by itself; an exported one keeps the default.
std::string visibility(const embed_options& options)
{
    if (options.visibility.empty() || options.visibility == "default" || !options.export_macro.empty())
        return "";
    return " \"." + std::string(options.visibility) + " \" symbol \"\\n\"";
}

// A shared library that exports the symbols on Windows says so to the
// linker, as the compiler does for a dllexport definition, by the names
// without the label prefix.
std::string exports(const embed_options& options, const std::string& name)
{
    if (options.export_macro.empty())
        return "#define KORMELT_EXPORTS \"\"\n";
    return "#ifdef " + std::string(options.export_macro) + "\n"
           "#define KORMELT_EXPORTS \".section .drectve\\n.ascii \\\" -export:" + name + ",data -export:" + name +
           "_size,data\\\"\\n\"\n"
           "#else\n"
           "#define KORMELT_EXPORTS \"\"\n"
           "#endif\n";
}

// The symbols take the target's label prefix, "_" on 32-bit Windows. ELF
// knows each symbol's type and size. MinGW's assembler has no section
// stack, and its .rodata would be writable. The size stays in read-only
// data when the array goes to a section of its own. The section is left as
// the compiler expects to find it, or it would put the next function there.
std::string macros(const embed_options& options, const std::string& name)
{
    const std::string_view section = options.section;
    const std::string quoted = "\\\"" + std::string(section) + "\\\"";
    const std::string elf = section.empty() ? ".rodata" : quoted;
    const std::string coff = section.empty() ? ".rdata" : quoted;
    return "#define KORMELT_STRING(x) #x\n"
           "#define KORMELT_EXPANDED(x) KORMELT_STRING(x)\n"
           "#define KORMELT_SYMBOL(name) KORMELT_EXPANDED(__USER_LABEL_PREFIX__) #name\n"
           "#if __SIZEOF_SIZE_T__ == 8\n"
           "#define KORMELT_WORD \".quad \"\n"
           "#else\n"
           "#define KORMELT_WORD \".long \"\n"
           "#endif\n"
           "#ifdef __ELF__\n"
           "#define KORMELT_DATA \".pushsection " + elf + ",\\\"a\\\",%progbits\\n\"\n"
           "#define KORMELT_RODATA \".popsection\\n.pushsection .rodata,\\\"a\\\",%progbits\\n\"\n"
           "#define KORMELT_OBJECT(symbol, size) \".type \" symbol \", %object\\n.size \" symbol \", \" size \"\\n\"" +
           visibility(options) + "\n"
           "#define KORMELT_END \".popsection\\n\"\n"
           "#else\n"
           "#define KORMELT_DATA \".section " + coff + ",\\\"dr\\\"\\n\"\n"
           "#define KORMELT_RODATA \".section .rdata,\\\"dr\\\"\\n\"\n"
           "#define KORMELT_OBJECT(symbol, size) \"\"\n"
           "#define KORMELT_END KORMELT_EXPORTS \".text\\n\"\n" + exports(options, name) +
           "#endif\n";
}

} // namespace

std::string assembler_string(std::string_view path)
{
    std::string quoted = "\\\"";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += "\\\\\\";
            quoted += c;
        } else if (c == '?') {
            quoted += "\\?"; // never part of a trigraph
        } else if (byte >= 0x20 && byte < 0x7F) {
            quoted += c;
        } else {
            const std::array<char, 6> octal = {'\\', '\\', static_cast<char>('0' + (byte >> 6)),
                                               static_cast<char>('0' + ((byte >> 3) & 7)),
                                               static_cast<char>('0' + (byte & 7)), '\0'};
            quoted += octal.data();
        }
    }
    return quoted + "\\\"";
}

std::string incbin_text(const embedded_file& file, const embed_options& options)
{
    const std::string name(file.name);
    const std::string symbol = "KORMELT_SYMBOL(" + name + ")";
    const std::string size_symbol = "KORMELT_SYMBOL(" + name + "_size)";
    const std::string end = ".Lkormelt_" + name + "_end";
    const std::string align = options.align == 0 ? "" : "        \".balign " + std::to_string(options.align) + "\\n\"\n";
    const std::string terminator = options.text ? "        \".byte 0\\n\"\n" : "";
    // A long path makes a string longer than C89 promises to take.
    return macros(options, name) +
           "#pragma GCC diagnostic push\n"
           "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
           "__asm__(KORMELT_DATA\n" + align +
           "        \".globl \" " + symbol + " \"\\n\"\n"
           "        " + symbol + " \":\\n\"\n"
           "        \".incbin " + assembler_string(file.copy_path) + "\\n\"\n"
           "        \"" + end + ":\\n\"\n" + terminator +
           "        KORMELT_OBJECT(" + symbol + ", \". - \" " + symbol + ")\n"
           "        KORMELT_RODATA\n"
           "        \".balign \" KORMELT_EXPANDED(__SIZEOF_SIZE_T__) \"\\n\"\n"
           "        \".globl \" " + size_symbol + " \"\\n\"\n"
           "        " + size_symbol + " \":\\n\"\n"
           "        KORMELT_WORD \"" + end + " - \" " + symbol + " \"\\n\"\n"
           "        KORMELT_OBJECT(" + size_symbol + ", KORMELT_EXPANDED(__SIZEOF_SIZE_T__))\n"
           "        KORMELT_END);\n"
           "#pragma GCC diagnostic pop\n";
}
