#include "listing/line_format.hpp"

#include "listing/kernels.hpp"

#include <cstring>

namespace {

// The fastest kernels this processor runs, chosen once.
const kernel_set& chosen = *usable_kernel_sets().back();

template <std::size_t N>
char* put(char* to, const char (&text)[N])
{
    std::memcpy(to, text, N - 1);
    return to + N - 1;
}

// Items with their commas, then the comment column: a full record's by the
// kernels, the last, shorter record's by the portable code.
template <dialect Form, std::size_t Extent>
char* put_items(const kernel_set& kernels, std::span<const std::uint8_t, Extent> record, char* to)
{
    if constexpr (Extent != record_size) {
        return put_items_portable(record, Form, to);
    } else {
        (Form == dialect::c ? kernels.put_c_items : kernels.put_asm_items)(record, to);
        return to + record_size * item_step;
    }
}

template <std::size_t Extent>
void put_comment(const kernel_set& kernels, std::span<const std::uint8_t, Extent> record, char* to)
{
    if constexpr (Extent == record_size)
        kernels.put_comment(record, to);
    else
        put_comment_portable(record, to);
}

// A full record has its own copy of the layout code, with a fixed count, so
// that every offset in the line is a constant.
template <dialect Form, std::size_t Extent>
listing_line compose(const kernel_set& kernels, std::span<const std::uint8_t, Extent> record, bool first,
                     bool more_follows)
{
    constexpr bool c = Form == dialect::c;
    listing_line line;
    char* const start = line.text.data();
    char* p = put(start, "\t\t\t\t");
    if constexpr (c)
        *p++ = first ? '{' : ' ';
    else
        p = put(p, "DB\t");

    p = put_items<Form>(kernels, record, p);
    --p; // the last item's comma gives way to the terminator
    if constexpr (c)
        p = more_follows ? put(p, ",\t/* ") : put(p, "};\t/* ");
    else
        p = put(p, "\t; ");

    put_comment(kernels, record, p);
    p += record.size();
    p = c ? put(p, " */\r\n") : put(p, " \r\n");
    line.length = static_cast<std::size_t>(p - start);
    return line;
}

} // namespace

std::array<char, record_size> render_comment(std::span<const std::uint8_t> record)
{
    std::array<char, record_size> comment{};
    if (record.size() == record_size)
        put_comment(chosen, record.first<record_size>(), comment.data());
    else
        put_comment(chosen, record, comment.data());
    return comment;
}

listing_line format_line(std::span<const std::uint8_t> record, bool first, bool more_follows,
                         dialect form)
{
    return format_line_with(chosen, record, first, more_follows, form);
}

listing_line format_line_with(const kernel_set& kernels, std::span<const std::uint8_t> record,
                              bool first, bool more_follows, dialect form)
{
    const bool c = form == dialect::c;
    if (record.size() == record_size) {
        const auto full = record.first<record_size>();
        return c ? compose<dialect::c>(kernels, full, first, more_follows)
                 : compose<dialect::assembler>(kernels, full, first, more_follows);
    }
    return c ? compose<dialect::c>(kernels, record, first, more_follows)
             : compose<dialect::assembler>(kernels, record, first, more_follows);
}
