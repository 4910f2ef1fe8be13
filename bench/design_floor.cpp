// The cost of the listing's I/O alone: the tool's stream buffers and exactly
// its stdio calls (a 16-byte read with one record of look-ahead, one write
// per line of the line's length), with no formatting. The lines written are
// one fixed text, so the time over this program is what formatting costs.
//   design_floor source target [/C]

#include "listing/stream_calls.hpp"

#include <array>
#include <cstdio>

namespace {

std::array<char, 64 * 1024> source_buffer;
std::array<char, 128 * 1024> target_buffer;
std::array<char, 128> line;

// The listing's line lengths: 6n + 14 in C with more to follow, 6n + 15 for
// C's last line, 6n + 12 in the ASM dialect.
std::size_t line_length(std::size_t count, bool more_follows, bool c)
{
    if (!c)
        return 6 * count + 12;
    return 6 * count + (more_follows ? 14 : 15);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const bool c = argc > 3 && argv[3][0] == '/' && (argv[3][1] == 'C' || argv[3][1] == 'c');
    std::FILE* source = std::fopen(argv[1], "rb");
    std::FILE* target = source == nullptr ? nullptr : std::fopen(argv[2], "wb");
    if (target == nullptr)
        return 3;
    std::setvbuf(source, source_buffer.data(), _IOFBF, source_buffer.size());
    std::setvbuf(target, target_buffer.data(), _IOFBF, target_buffer.size());
    line.fill('x');

    std::array<std::array<unsigned char, 16>, 2> records;
    std::size_t current = 0;
    std::size_t count = read_bytes(records[current].data(), 16, source);
    while (count > 0) {
        std::size_t ahead = 0;
        if (count == 16)
            ahead = read_bytes(records[current ^ 1].data(), 16, source);
        const std::size_t length = line_length(count, ahead > 0, c);
        if (write_bytes(line.data(), length, target) != length)
            return 3;
        if (count < 16)
            break;
        current ^= 1;
        count = ahead;
    }
    std::fclose(source);
    return std::fclose(target) == 0 ? 0 : 3;
}
