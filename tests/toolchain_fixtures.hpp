#pragma once

// The sources that the toolchain test lists and builds: the bytes at the
// edges of the comment rule, texts in the encodings people embed, and
// random data. Each name is also the name of its array in the C program.

#include "listing_model.hpp"

#include <random>
#include <string>
#include <vector>

struct fixture {
    const char* name;
    std::string bytes;
};

inline std::string all_byte_values()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

inline std::string random_bytes(std::size_t size)
{
    std::mt19937 random(64);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

inline std::string repeated(const std::string& piece, int times)
{
    std::string bytes;
    while (times-- > 0)
        bytes += piece;
    return bytes;
}

// Each control at the start, the middle and near the end of a record, each
// time followed by a high byte so that the double-byte pairs would copy it
// whole, and once as the second half of a pair.
inline std::string controls_in_records()
{
    std::string bytes;
    for (const std::string& control : model_bidi_controls) {
        for (const std::size_t at : {0, 5, 12}) {
            std::string record = "abcdefghijklmnop";
            record.replace(at, 4, control + "\xC3");
            bytes += record;
        }
        bytes += "ABCD\xC3" + control + "\xC3\xA1" "EFGHIJ";
    }
    return bytes;
}

// Each control cut by the end of a record after its first and after its
// second byte: the record's end breaks every pair, so none forms.
inline std::string controls_across_records()
{
    std::string bytes;
    for (const std::string& control : model_bidi_controls)
        bytes += "ABCDEFGHIJKLMN" + control + "\xC3" "abcdefghijklmn" // E2 80 | rest
                 "ABCDEFGHIJKLMNO" + control + "\xC3" "abcdefghijklm"; // E2 | rest
    return bytes;
}

inline const std::vector<fixture> fixtures = {
    {"all_byte_values", all_byte_values()},
    {"comment_marks", repeated("*/*/ /* x */*/", 5) + "/*"},
    {"backslash_ends_records", repeated("abcdefghijklmno\\", 3) + "pq\\"},
    {"trigraphs", repeated("?\?/?\?=?\?(?\?)?\?!", 4) + "abcdefghijklm?\?/"},
    {"line_breaks_and_controls", repeated(std::string("\r\n\0\x1A\n\r", 6) + "a\\", 7) + "\r"},
    {"double_byte_pairs", "ABCDEFGHIJKLMN\xB0\xA1" "ABCDEFGHIJKLMNO\xB0" "\xA1\x81\x82\x83\x80\xFF\x80\xFE"},
    {"multiple_of_16", repeated("0123456789abcdef", 4)},
    {"one_byte", "A"},
    {"bidi_controls", controls_in_records()},
    {"bidi_controls_across_records", controls_across_records()},
    // U+2026 and the quotation marks share the controls' first bytes.
    {"utf8_japanese", repeated("日本語のテキスト…「かな」と“漢字”が混じります。", 5)},
    {"gbk_chinese", repeated("\xD6\xD0\xCE\xC4\xCE\xC4\xB1\xBE\xA3\xBA\xCB\xAB\xD7\xD6\xBD\xDA\xB1\xE0\xC2\xEB\xB5\xC4"
                             "\xBA\xBA\xD7\xD6\xA3\xAC\xC3\xBF\xB8\xF6\xD7\xD6\xC1\xBD\xB8\xF6\xD7\xD6\xBD\xDA\xA1\xA3",
                             5)},
    // Second bytes below 0x80, backslashes among them.
    {"shift_jis_japanese", repeated("\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\x81\x41\x95\x5C"
                                    "\x8E\xA6\x82\xCC\x83\x5C\x83\x74\x83\x67\x82\xC5\x82\xB7\x81\x42",
                                    5)},
    {"latin1_text",
     repeated("D\xE9j\xE0 vu: na\xEFve fa\xE7" "ade, Zo\xEB's sm\xF6rg\xE5sbord, \xBD \xD7 \xB1 \xBFQu\xE9?\n", 5)},
    {"random_64k", random_bytes(64 * 1024)},
};
