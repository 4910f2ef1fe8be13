#include "listing/line_format.hpp"

#include "listing/kernels.hpp"

#include <cstdlib>

namespace {

// Ends the process on a caller's mistake: a record longer than 16 bytes
// would overrun the line and the comment, and an empty one makes no line.
void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

std::array<char, record_size> render_comment(std::span<const std::uint8_t> record)
{
    require(record.size() <= record_size);
    std::array<char, record_size> comment{};
    put_comment_portable(record, comment.data());
    return comment;
}

listing_line format_line(std::span<const std::uint8_t> record, bool first, bool more_follows,
                         dialect form)
{
    return format_line_with(chosen_kernels(), record, first, more_follows, form);
}

// Only the last record of a listing may be short; the portable code lists it.
listing_line format_line_with(const kernel_set& kernels, std::span<const std::uint8_t> record,
                              bool first, bool more_follows, dialect form)
{
    if (record.size() == record_size) {
        const full_line_maker make = form == dialect::c ? kernels.c_line : kernels.asm_line;
        return make(record.first<record_size>(), first, more_follows);
    }
    // Only a short record is checked, once a listing: a full line pays nothing.
    require(!record.empty() && record.size() < record_size);
    return portable_line(record, first, more_follows, form);
}
