/*
 * Makes listing lines in standard C++ alone, for records of any size. Each byte's item comes from
 * a per-dialect table copied eight bytes at a time and stepped by item_step. A full record's
 * comment goes straight to put_comment_words, and a short record's goes through a zero-padded
 * copy. line_of hands both to compose; c_line and asm_line fix the size at a full record and make
 * up portable_kernels, while portable_line and put_comment_portable take any size.
 */
#include "listing/kernels.hpp"
#include "listing/line_layout.hpp"

#include <array>
#include <cstring>

namespace {

// Each item with its trailing comma, padded to eight bytes so that one
// fixed-size copy places it; the next item's copy overwrites the padding.
using item_table = std::array<std::array<char, 8>, 256>;

constexpr item_table make_items(dialect form)
{
    item_table table{};
    for (unsigned b = 0; b < 256; ++b) {
        const char high = hex_digit(b >> 4);
        const char low = hex_digit(b);
        // For b = 0xA7, high is 'A' and low is '7', giving "0xA7," here and "0A7H," below.
        if (form == dialect::c)
            table[b] = {'0', 'x', high, low, ',', 0, 0, 0};
        else
            table[b] = {'0', high, low, 'H', ',', 0, 0, 0};
    }
    return table;
}

constexpr item_table c_items = make_items(dialect::c);
constexpr item_table asm_items = make_items(dialect::assembler);

template <dialect Form, std::size_t Extent>
char* put_items(std::span<const std::uint8_t, Extent> record, char* to)
{
    const item_table& items = Form == dialect::c ? c_items : asm_items;
    for (const std::uint8_t b : record) {
        // All eight bytes are copied, but to moves on only five, so the three padding bytes of the
        // last item lie where compose writes its terminator.
        std::memcpy(to, items[b].data(), sizeof items[b]);
        to += item_step;
    }
    return to;
}

// Bytes past a short record read as 0, which neither shows nor pairs, so
// its characters come out as if it stood alone.
template <std::size_t Extent>
void put_comment(std::span<const std::uint8_t, Extent> record, char* to)
{
    if constexpr (Extent == record_size) {
        put_comment_words(record, to);
    } else {
        std::array<std::uint8_t, record_size> padded{};
        std::memcpy(padded.data(), record.data(), record.size());
        std::array<char, record_size> comment;
        put_comment_words(padded, comment.data());
        // Only record.size() characters are copied, so the padding's dots never reach the line.
        std::memcpy(to, comment.data(), record.size());
    }
}

template <dialect Form, std::size_t Extent>
listing_line line_of(std::span<const std::uint8_t, Extent> record, bool first, bool more_follows)
{
    return compose<Form, put_items<Form, Extent>, put_comment<Extent>>(record, first, more_follows);
}

listing_line c_line(full_record record, bool first, bool more_follows)
{
    return line_of<dialect::c>(record, first, more_follows);
}

listing_line asm_line(full_record record, bool first, bool more_follows)
{
    return line_of<dialect::assembler>(record, first, more_follows);
}

} // namespace

const kernel_set portable_kernels = {"portable", c_line, asm_line};

listing_line portable_line(std::span<const std::uint8_t> record, bool first, bool more_follows,
                           dialect form)
{
    return form == dialect::c ? line_of<dialect::c>(record, first, more_follows)
                              : line_of<dialect::assembler>(record, first, more_follows);
}

void put_comment_portable(std::span<const std::uint8_t> record, char* to)
{
    put_comment(record, to);
}
