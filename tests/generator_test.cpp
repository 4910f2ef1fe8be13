// Runs the built kormelt-embed for each row of a table of command lines, in
// a scratch directory of its own, and compares its exact console output,
// exit status and the files it leaves; then what a second run rewrites, for
// a file and for a directory.

#include "cli_scratch.hpp"

#include <algorithm>
#include <map>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Printed alone for --help with status 0, and ahead of the word-count complaint whenever the words
// after the options are not three, or two after --list.
const std::string generator_usage =
    "usage: kormelt-embed [--align <bytes>] [--section <section>] [--text] [--listing]\n"
    "                     [--visibility <visibility>] [--export <macro>] [--stamp <file>]\n"
    "                     <name> <file> <folder>\n"
    "       kormelt-embed --directory [--files <glob>]... [--compress gzip] [--depfile <file>]\n"
    "                     [the options above] <name> <directory> <folder>\n"
    "       kormelt-embed --list c|asm <file> <listing>\n";
// Shared by the three rows that give a directory-only option without --directory.
const std::string directory_only = "kormelt-embed: --files, --compress and --depfile go with --directory\n";
// Rows append the path exactly as typed: output_is_the_directory expects ./dir/ with its dot and
// trailing slash kept.
const std::string outside = "kormelt-embed: an output may not lie in the directory it reads: ";

// args are the words given to the tool in a fresh scratch folder, console the expected standard
// output before console_text is applied, status the expected exit code.
struct generator_case {
    const char* name;
    std::vector<std::string> args;
    std::string console;
    int status;
};

// Every refusal ends with status 3, help and version with 0. --help counts only when alone;
// --align=4 is not a spelling of --align; a trailing --align makes a fourth word rather than an
// option without a value; the bound is 1073741824, so 2147483648 is refused like 0 and 24;
// keywords of C++ and of C23 are both refused as names; the zlib row exists only in a build
// without KORMELT_HAVE_ZLIB.
const std::vector<generator_case> generator_cases = {
    {"no_words", {}, generator_usage + "kormelt-embed: three words follow the options: <name> <file> <folder>\n", 3},
    {"help", {"--help"}, generator_usage, 0},
    {"version", {"--version"}, "kormelt-embed " + tool_version + "\n", 0},
    {"help_among_other_words", {"--help", "logo", "in.bin", "out"}, "kormelt-embed: no such option: --help\n", 3},
    {"unknown_option", {"--align=4", "logo", "in.bin", "out"}, "kormelt-embed: no such option: --align=4\n", 3},
    {"name_not_an_identifier", {"2logo", "in.bin", "out"}, "kormelt-embed: the name is not a C identifier: 2logo\n", 3},
    {"name_with_a_dash", {"logo-2", "in.bin", "out"}, "kormelt-embed: the name is not a C identifier: logo-2\n", 3},
    {"name_a_keyword_of_cpp", {"class", "in.bin", "out"}, "kormelt-embed: the name is a keyword of C or C++: class\n", 3},
    {"name_a_keyword_of_c23", {"typeof_unqual", "in.bin", "out"},
     "kormelt-embed: the name is a keyword of C or C++: typeof_unqual\n", 3},
    {"option_without_value", {"logo", "in.bin", "out", "--align"}, generator_usage + "kormelt-embed: three words follow the options: <name> <file> <folder>\n", 3},
    {"align_without_value", {"--align"}, "kormelt-embed: a value must follow --align\n", 3},
    {"align_not_a_power_of_two", {"--align", "24", "logo", "in.bin", "out"},
     "kormelt-embed: --align takes a power of two from 1 to 1073741824, not 24\n", 3},
    {"align_zero", {"--align", "0", "logo", "in.bin", "out"},
     "kormelt-embed: --align takes a power of two from 1 to 1073741824, not 0\n", 3},
    {"align_past_the_bound", {"--align", "2147483648", "logo", "in.bin", "out"},
     "kormelt-embed: --align takes a power of two from 1 to 1073741824, not 2147483648\n", 3},
    {"section_with_a_quote", {"--section", "a\"b", "logo", "in.bin", "out"},
     "kormelt-embed: a section's name is letters, digits and _ . $ , not a\"b\n", 3},
    {"unknown_visibility", {"--visibility", "secret", "logo", "in.bin", "out"},
     "kormelt-embed: --visibility is default, hidden, protected or internal, not secret\n", 3},
    {"export_macro_not_an_identifier", {"--export", "my-lib_EXPORTS", "logo", "in.bin", "out"},
     "kormelt-embed: --export takes a macro's name, not my-lib_EXPORTS\n", 3},
    {"list_in_no_known_dialect", {"--list", "pascal", "in.bin", "out/in.inc"}, "kormelt-embed: --list takes c or asm, not pascal\n", 3},
    {"list_with_a_folder_too", {"--list", "c", "in.bin", "out/in.inc", "out"},
     generator_usage + "kormelt-embed: two words follow --list and its dialect: <file> <listing>\n", 3},
    {"list_with_another_option", {"--list", "c", "--stamp", "st", "in.bin", "out/in.inc"},
     "kormelt-embed: --list goes with no other option\n", 3},
    {"list_of_a_missing_file", {"--list", "c", "missing.bin", "out/in.inc"}, "kormelt-embed: cannot read missing.bin\n", 3},
    {"missing_file", {"logo", "missing.bin", "out"}, "kormelt-embed: cannot read missing.bin\n", 3},
    {"folder_as_file", {"logo", "dir", "out"}, "kormelt-embed: cannot read dir\n", 3},
    {"folder_in_the_way", {"logo", "in.bin", "in.bin/out"}, "kormelt-embed: cannot make the folder in.bin/out\n", 3},
    {"directory_words", {"--directory", "web", "dir"},
     generator_usage + "kormelt-embed: three words follow the options: <name> <directory> <folder>\n", 3},
    {"files_without_directory", {"--files", "*.txt", "logo", "in.bin", "out"}, directory_only, 3},
    {"depfile_without_directory", {"--depfile", "logo.d", "logo", "in.bin", "out"}, directory_only, 3},
    {"compress_without_directory", {"--compress", "gzip", "logo", "in.bin", "out"}, directory_only, 3},
    {"compress_other", {"--directory", "--compress", "zip", "web", "dir", "out"},
     "kormelt-embed: --compress takes gzip, not zip\n", 3},
    {"files_absolute", {"--directory", "--files", "/web/*.html", "web", "dir", "out"},
     "kormelt-embed: --files takes a pattern relative to the directory, with / between its parts, not /web/*.html\n", 3},
    {"files_above", {"--directory", "--files", "../*.html", "web", "dir", "out"},
     "kormelt-embed: --files takes a pattern relative to the directory, with / between its parts, not ../*.html\n", 3},
    {"directory_missing", {"--directory", "web", "missing", "out"}, "kormelt-embed: not a directory: missing\n", 3},
    {"file_as_directory", {"--directory", "web", "in.bin", "out"}, "kormelt-embed: not a directory: in.bin\n", 3},
    {"output_inside_the_directory", {"--directory", "web", "dir", "dir/out"}, outside + "dir/out\n", 3},
    {"output_is_the_directory", {"--directory", "web", "dir", "./dir/"}, outside + "./dir/\n", 3},
    {"stamp_inside_the_directory", {"--directory", "--stamp", "dir/web.stamp", "web", "dir", "out"},
     outside + "dir/web.stamp\n", 3},
    {"depfile_inside_the_directory", {"--directory", "--depfile", "dir/web.d", "web", "dir", "out"},
     outside + "dir/web.d\n", 3},
    {"depfile_cannot_name_the_target", {"--directory", "--depfile", "web.d", "--stamp", "it's.stamp", "web", "dir", "out"},
     "kormelt-embed: a depfile cannot name it's.stamp\n", 3},
#ifndef KORMELT_HAVE_ZLIB
    {"gzip_without_zlib", {"--directory", "--compress", "gzip", "web", "dir", "out"},
     "kormelt-embed: --compress gzip needs zlib, which this kormelt-embed was built without\n", 3},
#endif
};

// Names the row in a failure message instead of printing its fields.
void PrintTo(const generator_case& row, std::ostream* out) { *out << row.name; }

class generator_words : public testing::TestWithParam<generator_case> {};

TEST_P(generator_words, print_and_exit_as_expected_and_write_nothing_when_refused)
{
    const generator_case& row = GetParam();
    // Each row gets a scratch folder of its own, so nothing one row leaves can change the next.
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const run_result result = run_tool(dir, row.args, generator_command);
    EXPECT_EQ(result.out, console_text(row.console));
    // Every message, refusals included, must arrive on standard output; standard error stays
    // empty.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, row.status);
    // No row may leave an out folder, whether it was refused or only printed help or the version.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(table, generator_words, testing::ValuesIn(generator_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Last write time, compared across runs to tell which files were rewritten.
fs::file_time_type written(const fs::path& file)
{
    return fs::last_write_time(file);
}

TEST(generator, writes_the_copy_the_listing_the_header_and_the_source_and_prints_nothing)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    // -- ends the options, so the three words follow it; gen/out does not exist yet and must be
    // made, its parent included.
    const run_result result =
        run_tool(dir, {"--stamp", "logo.stamp", "--", "logo", "in.bin", "gen/out"}, generator_command);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(dir / "gen/out/logo.bin"), sample);
    EXPECT_EQ(read_file(dir / "gen/out/logo.inc"), sample_c);
    EXPECT_NE(read_file(dir / "gen/out/logo.h").find("extern const size_t logo_size;"), std::string::npos);
    // 18 bytes is the size of sample as the generated source states it.
    EXPECT_NE(read_file(dir / "gen/out/logo.c").find("18 bytes"), std::string::npos);
    // The stamp goes where --stamp names it, relative to the run's folder, not into gen/out.
    EXPECT_TRUE(fs::exists(dir / "logo.stamp"));
    // Exactly the copy, the source, the header and the listing remain, sorted by name, so no
    // temporary file is left behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "gen/out"))
        left.push_back(utf8_name(entry.path().filename()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"logo.bin", "logo.c", "logo.h", "logo.inc"}));
}

// The listing alone is the tool's, in a folder made for it, and written
// each time, as a build that compares times expects of its output.
TEST(generator, lists_a_file_alone_in_either_dialect)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    // Both dialects write the same out/in.inc in turn, so the second run must overwrite the first
    // listing.
    for (const auto& [form, listing] : {std::pair{"c", sample_c}, std::pair{"asm", sample_asm}}) {
        const run_result result = run_tool(dir, {"--list", form, "in.bin", "out/in.inc"}, generator_command);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(read_file(dir / "out/in.inc"), listing) << form;
    }
    // Neither run may leave in.inc.part behind.
    EXPECT_FALSE(fs::exists(dir / "out/in.inc.part"));
}

// A file touched but not changed rewrites only the stamp, so that nothing
// is compiled again; a change of the same size rewrites what holds bytes.
TEST(generator, rewrites_only_what_changed)
{
    const scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    const std::vector<std::string> words = {"--stamp", "logo.stamp", "logo", "in.bin", "out"};
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    std::map<std::string, fs::file_time_type> before;
    for (const char* file : {"logo.bin", "logo.inc", "logo.h", "logo.c"})
        before[file] = written(dir / "out" / file);
    // The stamp's time is taken apart from the outputs, since it alone must change on the second
    // run.
    const fs::file_time_type stamp = written(dir / "logo.stamp");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // a coarse file clock must see it

    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    // The second run reads the same bytes, so none of the four outputs may carry a new time.
    for (const auto& [file, time] : before)
        EXPECT_EQ(written(dir / "out" / file), time) << file << " was written again";
    EXPECT_NE(written(dir / "logo.stamp"), stamp);

    // The new text is 18 bytes, as long as sample, so the rewrite of logo.c cannot come from the
    // size it states, only from the hash it carries.
    write_file(dir / "in.bin", "ABCDEFGHIJKLMNOPQ*");
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    for (const char* file : {"logo.bin", "logo.inc", "logo.c"})
        EXPECT_NE(written(dir / "out" / file), before[file]) << file << " kept the old bytes";
    // The header is made from the name and options alone, so a change of bytes leaves its time as
    // it was.
    EXPECT_EQ(written(dir / "out/logo.h"), before["logo.h"]);
    EXPECT_EQ(read_file(dir / "out/logo.bin"), "ABCDEFGHIJKLMNOPQ*");
}

// site/: two files in a folder, a hidden one, an empty one, an empty folder.
scratch_folder make_site()
{
    // b is written empty and site/empty holds nothing, so both a zero-length entry and a folder
    // without files are exercised.
    scratch_folder scratch = make_scratch();
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "site/css");
    fs::create_directories(dir / "site/empty");
    write_file(dir / "site/index.html", "<p>hi</p>");
    write_file(dir / "site/css/a.css", "p{}");
    write_file(dir / "site/.hidden", "h");
    write_file(dir / "site/b", "");
    return scratch;
}

// File names in sorted order, as UTF-8, so the comparison does not depend on the order the
// directory lists them.
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(utf8_name(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// The entries in strcmp order, hidden and empty ones too, each at a
// multiple of 4 and with a 0 byte after it; a depfile that names the
// directory, each folder and each file.
TEST(generator, writes_the_table_of_a_directory_and_its_depfile)
{
    const scratch_folder scratch = make_site();
    const fs::path& dir = scratch.path();
    // The stamp is named so the depfile has a target; --text and --align 4 shape the blob checked
    // below.
    const run_result result = run_tool(
        dir, {"--directory", "--text", "--align", "4", "--depfile", "web.d", "--stamp", "web.stamp", "web", "site", "gen"},
        generator_command);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(names_in(dir / "gen"), (std::vector<std::string>{"web.bin", "web.c", "web.h", "web.inc"}));
    // Traced: .hidden is h and a 0 at 0, padded to 4; b is only its 0 at 4, padded to 8; a.css is
    // p{} and a 0 from 8 to 11; index.html fills 12 to 20 with its 0 at 21, no padding after the
    // last, 22 bytes in all.
    EXPECT_EQ(read_file(dir / "gen/web.bin"), std::string("h\0\0\0\0\0\0\0p{}\0<p>hi</p>\0", 22));
    const std::string source = read_file(dir / "gen/web.c");
    // Each row holds the name, the pointer into the blob and two sizes, which agree without
    // compression; . sorts before b, c and i, and a row of NULL ends the table.
    EXPECT_NE(source.find("    {\".hidden\", kormelt_blob_web + 0, 1, 1},\n"
                          "    {\"b\", kormelt_blob_web + 4, 0, 0},\n"
                          "    {\"css/a.css\", kormelt_blob_web + 8, 3, 3},\n"
                          "    {\"index.html\", kormelt_blob_web + 12, 9, 9},\n"
                          "    {NULL, NULL, 0, 0}\n"),
              std::string::npos)
        << source;
    const std::string depfile = read_file(dir / "web.d");
    // The directory's path is cut out of the first prerequisite, between its two-space indent and
    // the line's backslash, since only its ending is fixed by this test.
    const std::size_t start = depfile.find("  ") + 2;
    const std::string site = depfile.substr(start, depfile.find(" \\\n", start) - start);
    EXPECT_TRUE(site.ends_with("/site")) << depfile;
    std::string expected = "web.stamp:";
    // Prerequisites list the directory, then its folders, then its files in strcmp order, the
    // empty folder and the hidden and empty files included.
    for (const char* read : {"", "/css", "/empty", "/.hidden", "/b", "/css/a.css", "/index.html"})
        expected += " \\\n  " + site + read;
    expected += "\n";
    // Each prerequisite then gets an empty rule of its own, so make does not stop when one of them
    // is deleted.
    for (const char* read : {"", "/css", "/empty", "/.hidden", "/b", "/css/a.css", "/index.html"})
        expected += site + read + ":\n";
    EXPECT_EQ(depfile, expected);
}

// Run again on the same files, nothing but the stamp and the depfile is
// written; a new file changes what holds bytes, not the header.
TEST(generator, rewrites_only_what_a_change_in_the_directory_changed)
{
    const scratch_folder scratch = make_site();
    const fs::path& dir = scratch.path();
    const std::vector<std::string> words = {"--directory", "--depfile", "web.d", "web", "site", "gen"};
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    std::map<std::string, fs::file_time_type> before;
    for (const char* file : {"web.bin", "web.inc", "web.h", "web.c"})
        before[file] = written(dir / "gen" / file);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // a coarse file clock must see it

    // Nothing in site/ changed, so each of the four outputs must keep the time the first run gave
    // it.
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    for (const auto& [file, time] : before)
        EXPECT_EQ(written(dir / "gen" / file), time) << file << " was written again";

    // A file in the formerly empty folder adds an entry, and so changes the blob, the listing and
    // the table, but not the header.
    write_file(dir / "site/empty/new.txt", "new");
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    for (const char* file : {"web.bin", "web.inc", "web.c"})
        EXPECT_NE(written(dir / "gen" / file), before[file]) << file << " kept the old bytes";
    EXPECT_EQ(written(dir / "gen/web.h"), before["web.h"]);
    // The new entry is named by its path under site, with / between its parts.
    EXPECT_NE(read_file(dir / "gen/web.c").find("{\"empty/new.txt\""), std::string::npos);
}

#ifndef _WIN32
// A link is read as what it leads to. What cannot be read, or is neither a
// file nor a folder, stops the run unless no pattern names it.
TEST(generator, follows_links_and_refuses_what_is_not_a_file_unless_left_out)
{
    struct link_case {
        const char* name;
        std::string make; // what the test puts in site/odd, or site/css/odd for the loop
        std::vector<std::string> extra_words;
        std::string console;
        int status;
    };
    const std::vector<link_case> cases = {
        {"link_to_a_file", "file", {}, "", 0},
        {"link_to_a_folder", "folder", {}, "", 0},
        {"broken_link", "broken", {}, "kormelt-embed: cannot read site/odd\n", 3},
        {"link_to_a_folder_above", "loop", {},
         "kormelt-embed: a link leads back to a folder that holds it: site/css/odd\n", 3},
        {"fifo", "fifo", {}, "kormelt-embed: neither a file nor a folder: site/odd\n", 3},
        {"fifo_left_out", "fifo", {"--files", "**/*.*"}, "", 0},
    };
    for (const link_case& row : cases) {
        // Each case gets a site of its own, so the link or fifo one case makes never reaches the
        // next.
        const scratch_folder scratch = make_site();
        const fs::path& dir = scratch.path();
        if (row.make == "file")
            fs::create_symlink("index.html", dir / "site/odd");
        else if (row.make == "folder")
            fs::create_directory_symlink("css", dir / "site/odd");
        else if (row.make == "broken")
            fs::create_symlink("missing", dir / "site/odd");
        else if (row.make == "loop")
            fs::create_directory_symlink("..", dir / "site/css/odd");
        else
            ASSERT_EQ(mkfifo((dir / "site/odd").c_str(), 0600), 0);
        // The extra words go between --directory and the three words, since options come before
        // them.
        std::vector<std::string> words = {"--directory"};
        words.insert(words.end(), row.extra_words.begin(), row.extra_words.end());
        words.insert(words.end(), {"web", "site", "gen"});
        const run_result result = run_tool(dir, words, generator_command);
        EXPECT_EQ(result.out, row.console) << row.name;
        EXPECT_EQ(result.status, row.status) << row.name;
        // Without --align and --text entries are packed: .hidden at 0, b at 1, a.css at 1 for 3
        // bytes, index.html at 4 for 9 bytes, so odd, sorting after index.html, starts at 13.
        if (row.make == "file" || row.make == "folder") {
            const std::string entry = row.make == "file" ? "{\"odd\", kormelt_blob_web + 13, 9, 9}"
                                                         : "{\"odd/a.css\", kormelt_blob_web + 13, 3, 3}";
            EXPECT_NE(read_file(dir / "gen/web.c").find(entry), std::string::npos) << row.name;
        }
    }
}
#endif

#ifdef KORMELT_HAVE_ZLIB
// Each entry is a gzip stream with no name and no time, from the best
// level, for no system in particular: the same bytes whatever the file's
// time and wherever it is made.
TEST(generator, writes_gzip_streams_that_hold_no_time)
{
    const scratch_folder scratch = make_site();
    const fs::path& dir = scratch.path();
    // --files index.html selects one file, so the blob holds exactly its compressed stream.
    const std::vector<std::string> words = {"--directory", "--compress", "gzip", "--files", "index.html",
                                            "web", "site", "gen"};
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    const std::string blob = read_file(dir / "gen/web.bin");
    // The first ten bytes, the gzip header, are compared whole, so a name, time or system value in
    // the stream would show here.
    EXPECT_EQ(blob.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10));
    // The stored size is the blob's length while the last field stays the 9 bytes of the original,
    // so the two sizes differ once compressed.
    const std::string entry = "{\"index.html\", kormelt_blob_web + 0, " + std::to_string(blob.size()) + ", 9}";
    EXPECT_NE(read_file(dir / "gen/web.c").find(entry), std::string::npos);
    // The input's time is set 1000 hours back and the first output moved aside, so the second run
    // writes everything anew from a file with another time.
    fs::last_write_time(dir / "site/index.html", fs::file_time_type::clock::now() - std::chrono::hours(1000));
    fs::rename(dir / "gen", dir / "gen.first");
    ASSERT_EQ(run_tool(dir, words, generator_command).status, 0);
    // The new blob must match the first byte for byte, so neither the file's time nor the time of
    // the run reached it.
    EXPECT_EQ(read_file(dir / "gen/web.bin"), blob);
}
#endif

} // namespace
