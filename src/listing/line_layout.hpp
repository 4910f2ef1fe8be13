#pragma once

// The layout of a listing line, written once: each kernel set instantiates
// it with its own kernels, so that a full record's line is one function
// with nothing to call.

#include "listing/line_format.hpp"

#include <cstring>

// Five bytes an item with its comma: "0x41," or "041H,".
inline constexpr std::size_t item_step = 5;

template <std::size_t N>
char* put(char* to, const char (&text)[N])
{
    std::memcpy(to, text, N - 1);
    return to + N - 1;
}

// put_items(record, to) writes each item with its comma and returns where
// the items end; put_comment(record, to) writes one character a byte. Both
// may write a few bytes past their end, which the next part overwrites.
template <dialect Form, auto put_items, auto put_comment, std::size_t Extent>
listing_line compose(std::span<const std::uint8_t, Extent> record, bool first, bool more_follows)
{
    constexpr bool c = Form == dialect::c;
    listing_line line;
    char* const start = line.text.data();
    char* p = put(start, "\t\t\t\t");
    if constexpr (c)
        *p++ = first ? '{' : ' ';
    else
        p = put(p, "DB\t");

    p = put_items(record, p);
    --p; // the last item's comma gives way to the terminator
    if constexpr (c)
        p = more_follows ? put(p, ",\t/* ") : put(p, "};\t/* ");
    else
        p = put(p, "\t; ");

    put_comment(record, p);
    p += record.size();
    p = c ? put(p, " */\r\n") : put(p, " \r\n");
    line.length = static_cast<std::size_t>(p - start);
    return line;
}
