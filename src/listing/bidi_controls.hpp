#pragma once

// A comment that holds a bidirectional control (U+202A to U+202E, U+2066 to
// U+2069, the marks U+200E and U+200F) makes editors show its line
// reordered, and compilers warn about it. The double-byte pairs of the
// comment copy such a character whenever its UTF-8 bytes fall into pairs,
// so every kernel hands its comment column here once it is made.

#include <bit>
#include <cstddef>

// Every control starts with E2 80 or E2 81; is a and b the rest of one?
constexpr bool ends_bidi_control(unsigned char a, unsigned char b)
{
    if (a == 0x80)
        return b == 0x8E || b == 0x8F || (b >= 0xAA && b <= 0xAE);
    return a == 0x81 && b >= 0xA6 && b <= 0xA9;
}

// Shows each control among the first n characters of the comment as three
// dots. Bit i of e2_bytes is set where character i may be E2. A kernel
// looks for E2 only in a record with high bytes, and calls this only when
// it finds one, so that text pays nothing and other data one compare.
inline void hide_bidi_controls(char* comment, std::size_t n, unsigned e2_bytes)
{
    for (; e2_bytes != 0; e2_bytes &= e2_bytes - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(e2_bytes));
        const auto* c = reinterpret_cast<const unsigned char*>(comment + i);
        if (i + 2 < n && c[0] == 0xE2 && ends_bidi_control(c[1], c[2]))
            comment[i] = comment[i + 1] = comment[i + 2] = '.';
    }
}
