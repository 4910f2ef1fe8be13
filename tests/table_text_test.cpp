// What kormelt-embed writes and decides for a folder: the paths as C
// literals, the table's source and header, which paths the --files
// patterns take, and the depfile. That the text compiles, and to what, is
// for the test that runs compilers on it.

#include "embed/embed_text.hpp"
#include "embed/folder_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row per path: the name that becomes the test's name, the path's bytes, and the exact literal
// expected back, quotes included.
struct literal_case {
    const char* name;
    std::string path;
    std::string literal;
};

// No byte outside printable ASCII reaches the source; an escape has three
// digits, so a digit after it stays a digit; no ?? forms a trigraph.
const std::vector<literal_case> literal_cases = {
    {"plain", "css/site.css", "\"css/site.css\""},
    {"blank_and_quote", "a \"b\".txt", "\"a \\\"b\\\".txt\""},
    {"backslash", "back\\slash", "\"back\\\\slash\""},
    {"trigraph", "what?\?=.txt", "\"what\\?\\?=.txt\""},
    {"utf8_letter", "\xC3\xA9t\xC3\xA9", "\"\\303\\251t\\303\\251\""},
    {"bidi_control", "a\xE2\x80\xAE" "b", "\"a\\342\\200\\256b\""},
    {"controls_then_a_digit", std::string("\t\x01" "7\x7F", 4), "\"\\011\\0017\\177\""},
    {"empty", "", "\"\""},
};

// googletest finds this overload by argument lookup when it prints a parameter, so a failing row
// shows its name instead of a dump of its bytes.
void PrintTo(const literal_case& row, std::ostream* out) { *out << row.name; }

class literal : public testing::TestWithParam<literal_case> {};

TEST_P(literal, holds_printable_ascii_and_escapes_the_rest)
{
    EXPECT_EQ(c_string_literal(GetParam().path), GetParam().literal);
}

// Each row's name becomes its test's name, so the names must stay unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(table, literal, testing::ValuesIn(literal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(literal, long_paths_are_cut_between_escapes_into_short_lines)
{
    // The 300 bytes 0xE9 each become the four characters \351, so the body is 300 + 1200 + 300 =
    // 1800 characters, well past the 500 that one line may hold, and the literal must be cut.
    const std::string path = std::string(300, 'a') + std::string(300, '\xE9') + std::string(300, 'b');
    const std::string text = c_string_literal(path);
    std::string joined;
    std::size_t start = 0;
    // start <= size lets the piece after the last newline be read too, or the whole text when
    // there is no newline; find gives npos there, and the min turns it into the text's end.
    for (std::size_t end; start <= text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 500u) << line;
        // Keeps what lies between a line's first and last quote, so joining the pieces undoes the
        // cut into adjacent literals and must give back the uncut body.
        const std::size_t open = line.find('"');
        joined += line.substr(open + 1, line.rfind('"') - open - 1);
    }
    // 0xE9 is 233 = 3*64 + 5*8 + 1, so each such byte is written as the octal escape \351.
    EXPECT_EQ(joined, std::string(300, 'a') + [] {
        std::string octal;
        for (int i = 0; i < 300; ++i)
            octal += "\\351";
        return octal;
    }() + std::string(300, 'b'));
}

// Sets only these four options; every other field keeps what embed_options starts with.
embed_options asking(std::uint32_t align, bool text, bool listing_only, std::string_view export_macro = "")
{
    embed_options options;
    options.align = align;
    options.text = text;
    options.listing_only = listing_only;
    options.export_macro = export_macro;
    return options;
}

// The second file starts at offset 16, although the first is 6 long, and 16 + 17 = 33, the blob
// size that the rows below pass with this table.
const std::vector<table_entry> two_files = {{"css/site.css", 0, 6, 6}, {"index.html", 16, 17, 17}};

// The text must hold every piece in present and no piece in absent, each found as a plain
// substring.
struct table_case {
    const char* name;
    std::vector<table_entry> entries;
    std::uint64_t blob_size;
    embed_options options;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// The blob is the table's own: static in the C ways, hidden and without
// exports for the assembler, with no size of its own, and the 0 bytes of
// TEXT are in it already.
const std::vector<table_case> table_cases = {
    {"entries_in_the_order_given_then_an_empty_one", two_files, 33, {},
     {"const struct kormelt_file web[] = {\n"
      "    {\"css/site.css\", kormelt_blob_web + 0, 6, 6},\n"
      "    {\"index.html\", kormelt_blob_web + 16, 17, 17},\n"
      "    {NULL, NULL, 0, 0}\n};\n",
      "const size_t web_count = 2;\n", "size_t high = 2;\n", "strcmp(path, web[middle].path)"},
     {}},
    {"blob_internal_to_the_table", two_files, 33, asking(0, true, false, "lib_EXPORTS"),
     {"static KORMELT_PLACEMENT const unsigned char kormelt_blob_web[] =\n#include \"web.inc\"",
      "static KORMELT_PLACEMENT const unsigned char kormelt_blob_web[] = {\n#embed \"web.bin\"\n};",
      "\".hidden \" symbol", "extern const unsigned char kormelt_blob_web[];"},
     {"kormelt_blob_web_size =", "-export:", "suffix(", ".byte 0", "[34]"}},
    {"listing_only", two_files, 33, asking(16, false, true),
     {"__attribute__((aligned(16)))", "#include \"web.inc\""}, {"__asm__", "#embed"}},
    {"empty_folder_has_no_blob_to_leave_unused", {}, 0, {},
     {"const struct kormelt_file web[] = {\n    {NULL, NULL, 0, 0}\n};", "const size_t web_count = 0;"},
     {"kormelt_blob_web", "__asm__", "#include \"web.inc\""}},
    {"empty_files_point_into_a_blob_of_one_0_byte", {{"a", 0, 0, 0}}, 0, {},
     {"static KORMELT_PLACEMENT const unsigned char kormelt_blob_web[1] = {0};", "{\"a\", kormelt_blob_web + 0, 0, 0},"},
     {"__asm__", "#include \"web.inc\""}},
};

void PrintTo(const table_case& row, std::ostream* out) { *out << row.name; }

class table_source : public testing::TestWithParam<table_case> {};

TEST_P(table_source, defines_the_table_its_blob_and_the_lookup)
{
    const table_case& row = GetParam();
    // Besides the symbol and the blob's size, the blob passed carries the hash 0x1234 and the path
    // /b/web.bin.
    const std::string text =
        table_source_text("web", row.entries, {"kormelt_blob_web", row.blob_size, 0x1234, "/b/web.bin"}, row.options);
    // Each missing or unwanted piece fails on its own and prints the whole text, so one run shows
    // every difference.
    for (const std::string& piece : row.present)
        EXPECT_NE(text.find(piece), std::string::npos) << "no " << piece << " in\n" << text;
    for (const std::string& piece : row.absent)
        EXPECT_EQ(text.find(piece), std::string::npos) << piece << " in\n" << text;
}

INSTANTIATE_TEST_SUITE_P(table, table_source, testing::ValuesIn(table_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(table_source, holds_printable_ascii_alone_whatever_the_paths)
{
    std::vector<table_entry> entries;
    // Byte 0 is left out, so every byte from 1 to 255 follows an "a", 255 entries in all.
    for (int byte = 1; byte < 256; ++byte)
        entries.push_back({std::string("a") + static_cast<char>(byte), 0, 0, 0});
    const std::string text = table_source_text("web", entries, {"kormelt_blob_web", 0, 0, "/\xE2\x80\xAE/web.bin"}, {});
    // Where char is signed, bytes from 0x80 up are negative and fail c >= 0x20; where it is
    // unsigned, they fail c < 0x7F, so either way they are caught.
    for (const char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(static_cast<unsigned char>(c));
}

// A new hash alone, or one path renamed alone, must change the text, so a build that compares the
// text sees either change.
TEST(table_source, changes_with_the_blob_and_the_table)
{
    const embedded_file blob{"kormelt_blob_web", 33, 0x1234, "/b/web.bin"};
    const std::string text = table_source_text("web", two_files, blob, {});
    embedded_file changed = blob;
    changed.hash = 0x1235;
    EXPECT_NE(table_source_text("web", two_files, changed, {}), text);
    std::vector<table_entry> renamed = two_files;
    renamed[1].path = "index.htm";
    EXPECT_NE(table_source_text("web", renamed, blob, {}), text);
}

TEST(table_header, declares_the_entry_once_and_the_table_with_its_exports)
{
    const std::string text = table_header_text("web", asking(0, false, false, "lib_EXPORTS"));
    // The guard lets the headers of several tables be included together while struct kormelt_file
    // is declared only once.
    const std::size_t guard = text.find("#ifndef KORMELT_FILE_DECLARED\n#define KORMELT_FILE_DECLARED\n");
    const std::size_t entry = text.find("struct kormelt_file {");
    ASSERT_NE(guard, std::string::npos);
    EXPECT_GT(entry, guard);
    // Searching again from just past the first match finds no second declaration.
    EXPECT_EQ(text.find("struct kormelt_file {", entry + 1), std::string::npos);
    // With an export macro, the table, its count and web_find are all marked with
    // KORMELT_EXPORT_web, and C++ also gets a web_find that takes a string_view.
    for (const char* piece : {"#define KORMELT_EXPORT_web __declspec(dllexport)",
                              "extern KORMELT_EXPORT_web const struct kormelt_file web[];",
                              "extern KORMELT_EXPORT_web const size_t web_count;",
                              "KORMELT_EXPORT_web const struct kormelt_file *web_find(const char *path) KORMELT_NOEXCEPT;",
                              "inline const kormelt_file *web_find(std::string_view path) noexcept"})
        EXPECT_NE(text.find(piece), std::string::npos) << "no " << piece << " in\n" << text;
    // With no export macro, the header never names KORMELT_EXPORT_web.
    EXPECT_EQ(table_header_text("web", {}).find("KORMELT_EXPORT_web"), std::string::npos);
}

struct glob_case {
    const char* pattern;
    const char* path;
    bool matches;
};

// Patterns match the whole path from the folder's root, with / splitting it into parts.
const std::vector<glob_case> glob_cases = {
    {"*.html", "index.html", true},
    {"*.html", "docs/index.html", false}, // relative to the folder, not a name anywhere
    {"*", ".hidden", true},               // a leading dot is not special
    {"*.txt", "a.txt/b", false},
    {"docs/*", "docs/a/b", false},
    {"**/*.html", "index.html", true}, // ** may stand for no part
    {"**/*.html", "a/b/c/index.html", true},
    {"a/**", "a/b/c", true},
    {"a/**", "a", true},
    {"a/**/z", "a/z", true},
    {"a/**/z", "a/b/c/z", true},
    {"a/**/z", "a/b/c/y", false},
    {"a**b", "a/b", false}, // ** inside a part is *
    {"a**b", "axxb", true},
    {"?.txt", "\xC3\xA9.txt", true}, // one character, not one byte
    {"??.txt", "\xC3\xA9.txt", false},
    {"*b*b", "abab", true},
    {"*a", "abab", false},
    {"INDEX.html", "index.html", false},
    {"[ab].txt", "[ab].txt", true}, // no classes: brackets stand for themselves
    {"[ab].txt", "a.txt", false},
};

// A failing row prints its pattern and its path; the loop goes on, so one run shows every wrong
// row.
TEST(glob, names_the_paths_of_the_table)
{
    for (const glob_case& row : glob_cases)
        EXPECT_EQ(glob_matches(row.pattern, row.path), row.matches) << row.pattern << " and " << row.path;
}

// A pattern must be relative and free of empty parts and of parts that are . or ..; "..data"
// passes because it is not the part .. itself.
TEST(glob, takes_only_relative_patterns_that_can_name_a_path)
{
    for (const char* pattern : {"*.html", "a/**/b", ".well-known/*", "..data"})
        EXPECT_TRUE(glob_is_valid(pattern)) << pattern;
    for (const char* pattern : {"", "/abs/*", "a//b", "a/", "./a", "a/../b", ".."})
        EXPECT_FALSE(glob_is_valid(pattern)) << pattern;
}

// Drive letters, parentheses, blanks, hashes and dollars are accepted, as are bytes outside ASCII.
TEST(depfile, names_what_make_and_ninja_both_read_back)
{
    for (const char* path : {"/b/web/a b", "/b/web/ha#sh", "/b/web/dol$lar", "/b/web/back\\slash", "/b/web/x~y",
                             "/b/\xE2\x80\xAE/x", "C:/b/web/photo (1).jpg", "/b/web/{a},b+c!@-d_e.f"})
        EXPECT_TRUE(depfile_can_name(path)) << path;
    // Refused are quotes, shell and pattern signs, = % : and brackets, tabs and newlines, a
    // backslash at the end or before a blank or a hash, a leading ~, and the empty path.
    for (const char* path : {"/b/q\"uote", "/b/it's", "/b/a&b", "/b/a;b", "/b/a|b", "/b/a<b>", "/b/a^b", "/b/a`b",
                             "/b/star*", "/b/what?", "/b/a=b", "/b/50%", "/b/[a]", "/b/a:b", "/b/lib(member)",
                             "/b/tab\tx", "/b/line\nbreak", "/b/trailing\\", "/b/back\\ blank", "/b/back\\#",
                             "~/web", ""})
        EXPECT_FALSE(depfile_can_name(path)) << path;
}

TEST(depfile, escapes_blanks_hashes_and_dollars_and_gives_each_dependency_an_empty_rule)
{
    const std::vector<std::string> read = {"/b/web", "/b/web/a b#$.txt"};
    EXPECT_EQ(depfile_text("gen/web.stamp", read), "gen/web.stamp: \\\n"
                                                   "  /b/web \\\n"
                                                   "  /b/web/a\\ b\\#$$.txt\n"
                                                   "/b/web:\n"
                                                   "/b/web/a\\ b\\#$$.txt:\n");
}

} // namespace
