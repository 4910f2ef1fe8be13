// Feeds arbitrary bytes through the line format and the record loop and
// checks every line against the layout's invariants and the plain model.
// The first input byte chooses the dialect and the flags of a direct
// format_line call; the rest is the source.

#include "driver/files.hpp"
#include "listing/kernels.hpp"
#include "listing_model.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Aborts instead of asserting, so every check also runs under NDEBUG and a failed one shows up as
// a crash.
void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Only uppercase digits count; a lowercase one gives -1 and so fails the check on the byte.
int hex_value(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Checks the line from left to right: its length, a single CR LF at the very end, the opener, each
// byte's digits, the text before the comment, the comment and the closer, and finally an exact
// match with model_line.
void check_line(std::string_view line, std::span<const std::uint8_t> record, bool first,
                bool more_follows, dialect form)
{
    const std::size_t n = record.size();
    const bool c = form == dialect::c;
    // For example, a C line of 16 bytes with more to follow is 6 * 16 + 14 = 110 characters long,
    // and an ASM line of 3 bytes is 6 * 3 + 12 = 30.
    require(line.size() == (c ? 6 * n + (more_follows ? 14 : 15) : 6 * n + 12));
    require(line.find_first_of("\r\n") == line.size() - 2 && line.substr(line.size() - 2) == "\r\n");

    const std::string_view opener = c ? (first ? "\t\t\t\t{" : "\t\t\t\t ") : "\t\t\t\tDB\t";
    require(line.substr(0, opener.size()) == opener);
    std::size_t at = opener.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            require(line[at++] == ',');
        // C writes each byte as 0xHH, and ASM writes it as 0HHH.
        require(line.substr(at, c ? 2 : 1) == (c ? "0x" : "0"));
        at += c ? 2 : 1;
        const int high = hex_value(line[at]);
        const int low = hex_value(line[at + 1]);
        require(high >= 0 && low >= 0 && (high << 4 | low) == record[i]);
        at += 2;
        if (!c)
            require(line[at++] == 'H');
    }
    const std::string_view closer = c ? " */\r\n" : " \r\n";
    // The comment is the n characters just before the closer, and none of them may be a '/'.
    const std::string_view comment = line.substr(line.size() - closer.size() - n, n);
    require(comment.find('/') == std::string_view::npos);
    require(line.substr(line.size() - closer.size()) == closer);
    const std::string_view before_comment = c ? (more_follows ? ",\t/* " : "};\t/* ") : "\t; ";
    require(line.substr(at, before_comment.size()) == before_comment);
    // The cursor after the bytes, plus the separator, the n comment characters and the closer,
    // must land exactly on the end, so nothing else fits in between.
    require(at + before_comment.size() + n + closer.size() == line.size());

    require(line == model_line(record, first, more_follows, form));
}

std::string_view line_text(const listing_line& line)
{
    // Only the first length characters of text belong to the line.
    return {line.text.data(), line.length};
}

// Lists the source through the record loop, into memory.
std::string_view convert(std::span<const std::uint8_t> source, dialect form, char*& listing)
{
    // fmemopen takes no empty buffer.
    source_file = source.empty() ? std::fopen("/dev/null", "rb")
                                 : fmemopen(const_cast<std::uint8_t*>(source.data()), source.size(), "rb");
    std::size_t length = 0;
    target_file = open_memstream(&listing, &length);
    require(source_file != nullptr && target_file != nullptr);
    // The record loop reports how many source bytes it read, and that count must be the whole
    // source.
    require(convert_records(form) == source.size());
    std::fclose(source_file);
    std::fclose(target_file);
    // The global handles are cleared so that no later call finds streams that are already closed.
    source_file = target_file = nullptr;
    // The text is in memory that open_memstream allocated, and the caller frees it.
    return {listing, length};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Bit 0 of the first byte picks the dialect, bit 1 sets first and bit 2 sets more; 0x05 gives
    // a C line that is not the first and has more to follow.
    const dialect form = (data[0] & 1) != 0 ? dialect::c : dialect::assembler;
    const std::span<const std::uint8_t> source(data + 1, size - 1);

    if (!source.empty()) {
        // The direct call takes at most one record's worth of the source.
        const auto record = source.first(std::min(source.size(), record_size));
        const bool first = (data[0] & 2) != 0;
        const bool more = (data[0] & 4) != 0;
        check_line(line_text(format_line(record, first, more, form)), record, first, more, form);
        // Every usable kernel set must produce a line that passes the same checks and equals the
        // model line.
        for (const kernel_set* kernels : usable_kernel_sets())
            check_line(line_text(format_line_with(*kernels, record, first, more, form)), record, first,
                       more, form);
    }

    char* listing = nullptr;
    std::string_view rest = convert(source, form, listing);
    // Only the record at offset 0 is the first, and only the last one has nothing to follow. A
    // source of two and a half records gives two full lines with more set and a short last line
    // without it.
    for (std::size_t at = 0; at < source.size(); at += record_size) {
        const auto record = source.subspan(at, std::min(source.size() - at, record_size));
        const bool more = at + record.size() < source.size();
        const std::size_t length = 6 * record.size() + (form == dialect::c ? (more ? 14 : 15) : 12);
        require(rest.size() >= length);
        check_line(rest.substr(0, length), record, at == 0, more, form);
        rest.remove_prefix(length);
    }
    // No text may follow the last line; an empty source must give an empty listing.
    require(rest.empty());
    std::free(listing);
    return 0;
}
