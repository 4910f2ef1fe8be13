// Builds each CMake example of the man page and the README as they show it, against
// the tool installed in a fresh prefix, with the files the example names,
// and checks that the program it makes holds the listed file's bytes.

#include "doc_blocks.hpp"
#include "run_process.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;

namespace {

// The CMake lines follow the comment line `.\" <marker>` in the man page, or
// `<!-- marker -->` in the README; the program's C source starts with the
// lines after `.\" <marker> c` or `<!-- marker c -->`, or with c_lines when
// the document shows none, and the test adds a main that writes the bytes out.
struct cmake_example {
    bool in_readme;
    const char* marker;
    const char* program; // the executable the lines add
    const char* source;  // its C source
    const char* file;    // the file the lines list
    const char* bytes;   // C expressions of the embedded bytes and their number
    const char* size;
    const char* c_lines = "";
};

void PrintTo(const cmake_example& example, std::ostream* out) { *out << example.marker; }

const cmake_example examples[] = {
    {false, "cmake-example", "viewer", "viewer.c", "logo.png", "logo", "sizeof logo"},
    {false, "cmake-embed-example", "viewer", "viewer.c", "logo.png", "logo", "logo_size"},
    {true, "cmake-embed", "viewer", "viewer.c", "logo.png", "logo", "logo_size"},
    {true, "cmake-listing", "viewer", "viewer.c", "logo.png", "logo", "sizeof logo",
     "static const unsigned char logo[] =\n#include \"logo.inc\"\n"},
};

// The example's lines of the language, "cmake" or "c", as its document shows them.
std::string example_lines(const cmake_example& example, const std::string& language)
{
    const std::string marker = std::string(example.marker) + (language == "c" ? " c" : "");
    if (example.in_readme)
        return readme_example(read_file(KORMELT_README), marker, language);
    return man_example(read_file(KORMELT_MAN_PAGE), marker);
}

// Every byte value behind a PNG signature, and a short last line.
std::string file_bytes()
{
    std::string bytes = "\x89PNG\r\n\x1A\n";
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes + "*/end";
}

std::optional<scratch_folder> folder; // one folder for all examples
fs::path work;
fs::path prefix; // the tool, installed

class install_environment : public testing::Environment {
    void SetUp() override
    {
        work = folder.emplace("kormelt-cmake-example").path();
        const run_result installed =
            run_process({CMAKE_COMMAND, "--install", KORMELT_BUILD_DIR, "--prefix", "prefix"}, work);
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
        prefix = work / "prefix";
    }

    void TearDown() override { folder.reset(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new install_environment);

class documents : public testing::TestWithParam<cmake_example> {};

TEST_P(documents, cmake_example_builds_a_program_that_holds_the_bytes)
{
    const cmake_example& example = GetParam();
    ASSERT_FALSE(prefix.empty()) << "the tool was not installed";
    const std::string cmake_lines = example_lines(example, "cmake");
    ASSERT_NE(cmake_lines, "") << (example.in_readme ? "README.md" : "the man page") << " shows no " << example.marker;
    std::string c_lines = example_lines(example, "c");
    if (c_lines.empty())
        c_lines = example.c_lines;

    const fs::path dir = work / example.marker;
    fs::create_directories(dir / "src");
    write_file(dir / "src" / "CMakeLists.txt",
               "cmake_minimum_required(VERSION 3.25)\nproject(example LANGUAGES C)\n" + cmake_lines);
    write_file(dir / "src" / example.source,
               "#include <stdio.h>\n" + c_lines + "int main(void)\n{\n    return fwrite(" + example.bytes + ", 1, " +
                   example.size + ", stdout) == " + example.size + " && fflush(stdout) == 0 ? 0 : 1;\n}\n");
    write_file(dir / "src" / example.file, file_bytes());

    for (const auto& step : {std::vector<std::string>{CMAKE_COMMAND, "-S", "src", "-B", "build",
                                                      "-DCMAKE_PREFIX_PATH=" + prefix.string()},
                             // Under a make (a package's make test), the build would
                             // take its job server, whose descriptors are not open here.
                             std::vector<std::string>{CMAKE_COMMAND, "-E", "env", "--unset=MAKEFLAGS",
                                                      CMAKE_COMMAND, "--build", "build"}}) {
        const run_result done = run_process(step, dir);
        ASSERT_EQ(done.status, 0) << done.out << done.err;
    }
    const run_result ran = run_process({(dir / "build" / example.program).string()}, dir);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out == file_bytes()) << example.program << " holds other bytes than " << example.file;
}

INSTANTIATE_TEST_SUITE_P(all, documents, testing::ValuesIn(examples), [](const auto& info) {
    std::string name = std::string(info.param.in_readme ? "readme_" : "man_") + info.param.marker;
    for (char& c : name)
        c = c == '-' ? '_' : c;
    return name;
});

} // namespace
