// The text that kormelt-embed writes: the path in the assembler's string,
// the ways the source offers for each request, and the hash that makes the
// source change with the bytes. That the text compiles, and to which bytes,
// is for the tests that run compilers.

#include "embed/asm_text.hpp"
#include "embed/embed_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs fnv1a from fnv_basis over the whole string in one call, so each expected value checks the
// start value and the per-byte step together; the cast only reads the char storage as unsigned
// bytes.
std::uint64_t hash_of(const std::string& text)
{
    return fnv1a(fnv_basis, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Three lengths, zero, one and six bytes: a wrong start value shows in every row, a wrong step
// from the second row on, and an error that builds up over several bytes in the last.
TEST(fnv1a, gives_the_published_values)
{
    EXPECT_EQ(hash_of(""), 0xCBF29CE484222325u);
    EXPECT_EQ(hash_of("a"), 0xAF63DC4C8601EC8Cu);
    EXPECT_EQ(hash_of("foobar"), 0x85944171F73967E8u);
}

// One row of the escaping table; name becomes the instance's name in the test output, so it must
// stay letters, digits and underscores.
struct path_case {
    const char* name;
    std::string path;
    std::string in_source; // between the assembler's quotes, as the C source holds it
};

// The assembler reads its own escapes, so a quote or a backslash is escaped
// twice; every byte outside printable ASCII reaches it as octal.
const std::vector<path_case> path_cases = {
    {"plain", "/build/gen/logo.bin", "/build/gen/logo.bin"},
    {"space", "/my build/logo.bin", "/my build/logo.bin"},
    {"quote", "/a\"b/logo.bin", "/a\\\\\\\"b/logo.bin"},
    {"backslash", "C:\\build\\logo.bin", "C:\\\\\\\\build\\\\\\\\logo.bin"},
    {"trigraph", "/what?\?/logo.bin", "/what\\?\\?/logo.bin"},
    {"utf8_letter", "/\xC3\xA9/logo.bin", "/\\\\303\\\\251/logo.bin"},
    {"bidi_control", "/\xE2\x80\xAE/logo.bin", "/\\\\342\\\\200\\\\256/logo.bin"},
    {"controls", "/\t\x7F/logo.bin", "/\\\\011\\\\177/logo.bin"},
};

class assembler_path : public testing::TestWithParam<path_case> {};

TEST_P(assembler_path, is_escaped_for_c_and_then_for_the_assembler)
{
    // The result is the path framed by an escaped quote on each side, as it stands inside a C
    // string literal that carries the directive: the plain row must give \"/build/gen/logo.bin\"
    // and nothing more.
    EXPECT_EQ(assembler_string(GetParam().path), "\\\"" + GetParam().in_source + "\\\"");
}

INSTANTIATE_TEST_SUITE_P(table, assembler_path, testing::ValuesIn(path_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds the options positionally, so each table row reads as one request; visibility and the
// export macro stay empty unless a row names them.
embed_options asking(std::uint32_t align, std::string_view section, bool text, bool listing_only,
                     std::string_view visibility = "", std::string_view export_macro = "")
{
    embed_options options;
    options.align = align;
    options.section = section;
    options.text = text;
    options.listing_only = listing_only;
    options.visibility = visibility;
    options.export_macro = export_macro;
    return options;
}

// Every piece in present must occur in the generated source and none in absent; pieces are plain
// substrings, so a row pins only the fragments it lists.
struct source_case {
    const char* name;
    std::uint64_t size;
    embed_options options;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// With a nonzero size and no listing_only, the source holds .incbin of the full path, #embed of
// the copy's file name and the listing as fallback. Text adds a 0 to each way, so 1000 bytes give
// logo[1001] and a size of sizeof logo - 1. An empty file skips all three and becomes one 0 byte
// with size 0. A section is given under GCC and Clang, with an #error for other compilers.
const std::vector<source_case> source_cases = {
    {"three_ways", 1000, asking(0, "", false, false), {".incbin \\\"/b/logo.bin\\\"", "#embed \"logo.bin\"\n", "logo[] =\n#include \"logo.inc\""},
     {"suffix(", ".byte 0", ".balign 1", "#error"}},
    {"text_ends_each_way_in_a_0", 1000, asking(0, "", true, false),
     {"\".byte 0\\n\"", "#embed \"logo.bin\" suffix(, 0)", "logo[1001] =", "sizeof logo - 1;"}, {}},
    {"listing_only", 1000, asking(0, "", false, true), {"#include \"logo.inc\""}, {"__asm__", "#embed"}},
    {"empty_file_is_one_0_byte", 0, asking(0, "", true, false), {"logo[1] = {0};", "logo_size = 0;"},
     {"__asm__", "#embed", "#include \"logo.inc\""}},
    {"align_for_each_compiler", 1000, asking(64, "", false, false),
     {"\".balign 64\\n\"", "__attribute__((aligned(64)))", "__declspec(align(64))"}, {}},
    {"section_only_with_gcc_and_clang", 1000, asking(0, ".blob", false, false),
     {".pushsection \\\".blob\\\",\\\"a\\\"", ".section \\\".blob\\\",\\\"dr\\\"", "section(\".blob\")",
      "#error \"kormelt-embed: SECTION needs GCC or Clang\""},
     {"__declspec"}},
    {"visibility_of_the_target_on_elf", 1000, asking(0, "", false, false, "hidden"),
     {"\".hidden \" symbol"}, {"-export:"}},
    {"exported_from_a_windows_library", 1000, asking(0, "", false, false, "hidden", "lib_EXPORTS"),
     {"#ifdef lib_EXPORTS\n#define KORMELT_EXPORTS \".section .drectve\\n.ascii \\\" -export:logo,data "
      "-export:logo_size,data\\\"\\n\""},
     {".hidden"}},
};

class source : public testing::TestWithParam<source_case> {};

TEST_P(source, offers_the_ways_the_request_asks_for)
{
    const source_case& row = GetParam();
    // Every row embeds a file named logo from /b/logo.bin with the fixed hash 0x1234, so only the
    // size and the options vary between rows.
    const std::string text = source_text({"logo", row.size, 0x1234, "/b/logo.bin"}, row.options);
    for (const std::string& piece : row.present)
        EXPECT_NE(text.find(piece), std::string::npos) << "no " << piece << " in\n" << text;
    for (const std::string& piece : row.absent)
        EXPECT_EQ(text.find(piece), std::string::npos) << piece << " in\n" << text;
}

INSTANTIATE_TEST_SUITE_P(table, source, testing::ValuesIn(source_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(source, changes_with_the_hash_of_the_bytes)
{
    const embedded_file before{"logo", 1000, 0x1234, "/b/logo.bin"};
    embedded_file after = before;
    after.hash = 0x1235;
    // Only the hash differs, so the texts can differ only through it: a change of the bytes at the
    // same size must still alter the source a build compiles.
    EXPECT_NE(source_text(before, {}), source_text(after, {}));
}

TEST(source, holds_printable_ascii_alone_whatever_the_path)
{
    // Every byte value from 1 to 255 goes into one path, with align 16 and text, so the escaping
    // of each byte is exercised along every way the source offers.
    std::string path = "/";
    for (int byte = 1; byte < 256; ++byte)
        path += static_cast<char>(byte);
    const std::string text = source_text({"logo", 1000, 0x1234, path}, asking(16, "", true, false));
    // Only newline and 0x20 to 0x7E pass, so tab, DEL and every byte above 0x7F must have been
    // turned into escapes.
    for (const char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(static_cast<unsigned char>(c));
}

TEST(header, exports_from_a_shared_library_only_when_asked)
{
    const std::string exported = header_text("logo", asking(0, "", false, false, "", "lib_EXPORTS"));
    // With an export macro, the header picks dllexport when the macro is defined and dllimport
    // otherwise, gives default visibility on the other branch, and marks both the array and its
    // size.
    for (const char* piece : {"#ifdef lib_EXPORTS\n#define KORMELT_EXPORT_logo __declspec(dllexport)\n#else\n"
                              "#define KORMELT_EXPORT_logo __declspec(dllimport)",
                              "#define KORMELT_EXPORT_logo __attribute__((visibility(\"default\")))",
                              "extern KORMELT_EXPORT_logo const unsigned char logo[];",
                              "extern KORMELT_EXPORT_logo const size_t logo_size;"})
        EXPECT_NE(exported.find(piece), std::string::npos) << "no " << piece << " in\n" << exported;
    // Default options leave both declarations plain, with no export or visibility attribute.
    const std::string plain = header_text("logo", {});
    EXPECT_EQ(plain.find("__declspec"), std::string::npos);
    EXPECT_EQ(plain.find("visibility"), std::string::npos);
}

} // namespace
