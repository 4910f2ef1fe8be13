#include "driver/files.hpp"
#include "driver/platform.hpp"
#include "listing/listing.hpp"

#include <cinttypes>
#include <cstring>
#include <initializer_list>

// The build passes the project's version, so that it is written in one place.
#if !defined(KORMELT_VERSION) || !defined(KORMELT_SHORT_VERSION)
#error "build with KORMELT_VERSION and KORMELT_SHORT_VERSION defined, as CMakeLists.txt does"
#endif

namespace {

constexpr const char* banner = "\n"
                               "KORMELT V" KORMELT_SHORT_VERSION "  any file to data lines\n"
                               "for include data in C or ASM source file\n";

constexpr const char* usage = "Command: KORMELT source_name target_name [/C]\n"
                              " [/C] for C, else for ASM\n";

// Only a lone word asks: with a second word it is a source's name.
bool lone_word_is(const command_words& words, std::initializer_list<const char*> asks)
{
    if (words.count != 2)
        return false;
    for (const char* ask : asks)
        if (std::strcmp(words.word[1], ask) == 0)
            return true;
    return false;
}

dialect choose_dialect(const command_words& words)
{
    if (words.count < 4)
        return dialect::assembler;
    const char* word = words.word[3];
    if (word[0] == '/' && (word[1] == 'C' || word[1] == 'c'))
        return dialect::c;
    return dialect::assembler;
}

} // namespace

int main(int argc, char** argv)
{
    fail_writes_on_broken_pipes();
    const command_words words = read_command_words(argc, argv);
    // What is asked for comes alone, as other tools give it, so that a
    // script reads the version from the first line; every run that lists
    // or fails starts with the banner.
    if (lone_word_is(words, {"--help", "-h", "/?"})) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (lone_word_is(words, {"--version"})) {
        std::fputs("kormelt " KORMELT_VERSION "\n", stdout);
        return 0;
    }
    std::fputs(banner, stdout);
    if (words.count < 3)
        fatal_error(usage);
    open_source(words.word[1]);
    open_target(words.word[2]);
    const dialect form = choose_dialect(words);
    // 64 bits: sources of 2 GiB and of 4 GiB and more report their true size.
    const std::uint64_t total = convert_records(form);
    close_files();
    std::printf("Source size: %" PRIu64 " bytes\n", total);
    // Success is 0, so that build scripts and make files go on.
    return 0;
}
