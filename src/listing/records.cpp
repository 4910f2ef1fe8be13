#include "driver/files.hpp"
#include "listing/kernels.hpp"
#include "listing/stream_calls.hpp"

#include <utility>

namespace {

using record_buffer = std::array<std::uint8_t, record_size>;

std::size_t read_record(record_buffer& record)
{
    const std::size_t count = read_bytes(record.data(), record.size(), source_file);
    // A failed read is not the end of the source: taking it for one would
    // write a truncated listing and report success.
    if (count < record.size() && std::ferror(source_file) != 0)
        fatal_error("Failed Reading\n");
    return count;
}

void write_line(const listing_line& line)
{
    const std::size_t accepted = write_bytes(line.text.data(), line.length, target_file);
    if (accepted == 0)
        fatal_error("Failed Writing\n");
    if (accepted != line.length)
        fatal_error("Write length Error\n");
}

} // namespace

std::uint64_t convert_records(dialect form)
{
    std::array<record_buffer, 2> records;
    record_buffer* current = &records[0];
    record_buffer* ahead = &records[1];
    std::uint64_t total = 0;
    // A full record's line comes straight from the chosen kernels; only the
    // last record can be short, and format_line lists it.
    const kernel_set& kernels = chosen_kernels();
    const full_line_maker full_line = form == dialect::c ? kernels.c_line : kernels.asm_line;
    std::size_t count = read_record(*current);
    // Only a full record reads ahead: the look-ahead tells its line whether
    // it is the last one.
    while (count == record_size) {
        const std::size_t ahead_count = read_record(*ahead);
        write_line(full_line(*current, total == 0, ahead_count > 0));
        total += record_size;
        std::swap(current, ahead);
        count = ahead_count;
    }
    if (count > 0) {
        write_line(format_line({current->data(), count}, total == 0, false, form));
        total += count;
    }
    return total;
}
