#include "driver/files.hpp"
#include "driver/platform.hpp"
#include "listing/listing.hpp"

#include <cinttypes>

namespace {

constexpr const char* banner = "\n"
                               "KORMELT V3.0  any file to data lines\n"
                               "for include data in C or ASM source file\n";

constexpr const char* usage = "Command: KORMELT source_name target_name [/C]\n"
                              " [/C] for C, else for ASM\n";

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
    std::fputs(banner, stdout);
    const command_words words = read_command_words(argc, argv);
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
