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

char* put_items(std::span<const std::uint8_t> record, dialect form, const kernel_set& kernels, char* to)
{
    if (record.size() != record_size)
        return put_items_portable(record, form, to);
    const auto full = record.first<record_size>();
    form == dialect::c ? kernels.put_c_items(full, to) : kernels.put_asm_items(full, to);
    return to + record_size * item_step;
}

void put_comment(std::span<const std::uint8_t> record, const kernel_set& kernels, char* to)
{
    if (record.size() == record_size)
        kernels.put_comment(record.first<record_size>(), to);
    else
        put_comment_portable(record, to);
}

} // namespace

std::array<char, record_size> render_comment(std::span<const std::uint8_t> record)
{
    std::array<char, record_size> comment{};
    put_comment(record, chosen, comment.data());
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
    listing_line line;
    char* const start = line.text.data();
    char* p = put(start, "\t\t\t\t");
    if (c)
        *p++ = first ? '{' : ' ';
    else
        p = put(p, "DB\t");

    p = put_items(record, form, kernels, p);
    --p; // the last item's comma gives way to the terminator
    if (c)
        p = more_follows ? put(p, ",\t/* ") : put(p, "};\t/* ");
    else
        p = put(p, "\t; ");

    put_comment(record, kernels, p);
    p += record.size();
    p = c ? put(p, " */\r\n") : put(p, " \r\n");
    line.length = static_cast<std::size_t>(p - start);
    return line;
}
