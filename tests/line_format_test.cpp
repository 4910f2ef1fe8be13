#include "listing/kernels.hpp"
#include "listing_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string format(const std::string& record, bool first, bool more, dialect form)
{
    const listing_line line = format_line(bytes(record), first, more, form);
    return {line.text.data(), line.length};
}

struct line_case {
    const char* name;
    std::string record;
    bool first;
    bool more;
    dialect form;
    std::string expected;
};

// 48 69 20 2F 2A 0D 0A 7F 80 FF B0 A1 C4 41 5C D6: letters, blank, slash,
// star, controls, 7F, 80, FF, a pair, a lone lead, a backslash, a last lead.
const std::string comment_rule_record = "Hi /*\r\n\x7F\x80\xFF\xB0\xA1\xC4" "A\\\xD6";

const std::vector<line_case> line_cases = {
    {"c_first_full_more", "ABCDEFGHIJKLMNOP", true, true, dialect::c,
     "\t\t\t\t{0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x49,0x4A,0x4B,0x4C,0x4D,0x4E,0x4F,0x50,"
     "\t/* ABCDEFGHIJKLMNOP */\r\n"},
    {"c_last_short", "Q/", false, false, dialect::c, "\t\t\t\t 0x51,0x2F};\t/* Q. */\r\n"},
    {"asm_first_full", "ABCDEFGHIJKLMNOP", true, true, dialect::assembler,
     "\t\t\t\tDB\t041H,042H,043H,044H,045H,046H,047H,048H,049H,04AH,04BH,04CH,04DH,04EH,04FH,050H"
     "\t; ABCDEFGHIJKLMNOP \r\n"},
    {"asm_last_short", "Q/", false, false, dialect::assembler, "\t\t\t\tDB\t051H,02FH\t; Q. \r\n"},
    {"asm_ignores_first_and_more", "Q/", true, true, dialect::assembler,
     "\t\t\t\tDB\t051H,02FH\t; Q. \r\n"},
    {"c_one_byte_whole_source", std::string(1, '\0'), true, false, dialect::c,
     "\t\t\t\t{0x00};\t/* . */\r\n"},
    {"asm_one_byte", "\xFF", true, false, dialect::assembler, "\t\t\t\tDB\t0FFH\t; . \r\n"},
    {"c_full_first_and_last", comment_rule_record, true, false, dialect::c,
     "\t\t\t\t{0x48,0x69,0x20,0x2F,0x2A,0x0D,0x0A,0x7F,0x80,0xFF,0xB0,0xA1,0xC4,0x41,0x5C,0xD6};"
     "\t/* Hi..*.....\xB0\xA1.A\\. */\r\n"},
    {"c_full_middle", comment_rule_record, false, true, dialect::c,
     "\t\t\t\t 0x48,0x69,0x20,0x2F,0x2A,0x0D,0x0A,0x7F,0x80,0xFF,0xB0,0xA1,0xC4,0x41,0x5C,0xD6,"
     "\t/* Hi..*.....\xB0\xA1.A\\. */\r\n"},
    {"asm_digit_items_keep_leading_zero", "\x12\x9A", false, true, dialect::assembler,
     "\t\t\t\tDB\t012H,09AH\t; .. \r\n"},
    {"pair_at_record_end", "ABCDEFGHIJKLMN\xB0\xA1", false, true, dialect::assembler,
     "\t\t\t\tDB\t041H,042H,043H,044H,045H,046H,047H,048H,049H,04AH,04BH,04CH,04DH,04EH,0B0H,0A1H"
     "\t; ABCDEFGHIJKLMN\xB0\xA1 \r\n"},
    // A pair split across records is never joined: both halves are judged alone.
    {"lead_at_record_end", "ABCDEFGHIJKLMNO\xB0", false, true, dialect::assembler,
     "\t\t\t\tDB\t041H,042H,043H,044H,045H,046H,047H,048H,049H,04AH,04BH,04CH,04DH,04EH,04FH,0B0H"
     "\t; ABCDEFGHIJKLMNO. \r\n"},
    {"partner_at_record_start", "\xA1Z", false, false, dialect::assembler,
     "\t\t\t\tDB\t0A1H,05AH\t; .Z \r\n"},
    {"three_high_then_low", "a\x81\x82\x83" "b", false, false, dialect::assembler,
     "\t\t\t\tDB\t061H,081H,082H,083H,062H\t; a\x81\x82.b \r\n"},
    {"four_high_make_two_pairs", "\x81\x82\x83\x80", false, false, dialect::assembler,
     "\t\t\t\tDB\t081H,082H,083H,080H\t; \x81\x82\x83\x80 \r\n"},
    {"lead_with_80_and_ff_partners", "\xC1\x80\xFE\xFF", false, false, dialect::assembler,
     "\t\t\t\tDB\t0C1H,080H,0FEH,0FFH\t; \xC1\x80\xFE\xFF \r\n"},
    {"80_and_ff_never_lead", "\x80\x81\xFF\xA1", false, false, dialect::assembler,
     "\t\t\t\tDB\t080H,081H,0FFH,0A1H\t; .\x81\xFF. \r\n"},
    // A bidirectional control that the pairs would copy shows as three dots;
    // the bytes around it stay as the pairs make them.
    {"c_bidi_control_after_letters", "ab\xE2\x80\xAE\xC3" "cd", false, false, dialect::c,
     "\t\t\t\t 0x61,0x62,0xE2,0x80,0xAE,0xC3,0x63,0x64};\t/* ab...\xC3" "cd */\r\n"},
    {"asm_bidi_control_at_record_start", "\xE2\x81\xA7\xCF" "ABCDEFGHIJKL", true, false, dialect::assembler,
     "\t\t\t\tDB\t0E2H,081H,0A7H,0CFH,041H,042H,043H,044H,045H,046H,047H,048H,049H,04AH,04BH,04CH"
     "\t; ...\xCF" "ABCDEFGHIJKL \r\n"},
    {"bidi_control_as_second_half_of_a_pair", "\xC3\xE2\x81\xA6\xC3\xA1", false, false, dialect::assembler,
     "\t\t\t\tDB\t0C3H,0E2H,081H,0A6H,0C3H,0A1H\t; \xC3...\xC3\xA1 \r\n"},
    {"bidi_mark_between_pairs", "\xB0\xA1\xE2\x80\x8F\xB0\xA1" "x", false, false, dialect::c,
     "\t\t\t\t 0xB0,0xA1,0xE2,0x80,0x8F,0xB0,0xA1,0x78};\t/* \xB0\xA1...\xB0.x */\r\n"},
    // Every E2 of the record is looked at, not only the first.
    {"bidi_control_after_another_e2_sequence", "\xE2\x80\xA6\xC3\xE2\x80\xAE\xC3" "ABCDEFGH", false, true,
     dialect::c,
     "\t\t\t\t 0xE2,0x80,0xA6,0xC3,0xE2,0x80,0xAE,0xC3,0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,"
     "\t/* \xE2\x80\xA6\xC3...\xC3" "ABCDEFGH */\r\n"},
    // U+2026, U+202F, U+2065, U+206A and U+200D are no controls.
    {"e2_pairs_that_are_no_controls", "\xE2\x80\xA6\xC3\xE2\x80\xAF\xC3\xE2\x81\xA5\xC3\xE2\x81\xAA\xC3", false,
     true, dialect::assembler,
     "\t\t\t\tDB\t0E2H,080H,0A6H,0C3H,0E2H,080H,0AFH,0C3H,0E2H,081H,0A5H,0C3H,0E2H,081H,0AAH,0C3H"
     "\t; \xE2\x80\xA6\xC3\xE2\x80\xAF\xC3\xE2\x81\xA5\xC3\xE2\x81\xAA\xC3 \r\n"},
    {"e2_zero_width_joiner_stays", "\xE2\x80\x8D\xC3", false, false, dialect::c,
     "\t\t\t\t 0xE2,0x80,0x8D,0xC3};\t/* \xE2\x80\x8D\xC3 */\r\n"},
    // The record's end breaks the control's last pair, so none forms.
    {"bidi_control_cut_by_record_end", "ABCDEFGHIJKLM\xE2\x80\xAE", false, true, dialect::c,
     "\t\t\t\t 0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x49,0x4A,0x4B,0x4C,0x4D,0xE2,0x80,0xAE,"
     "\t/* ABCDEFGHIJKLM\xE2\x80. */\r\n"},
};

// Names the row in a failure, instead of its bytes.
void PrintTo(const line_case& row, std::ostream* out)
{
    *out << row.name;
}

class format_line_cases : public testing::TestWithParam<line_case> {};

TEST_P(format_line_cases, gives_the_exact_line)
{
    const line_case& row = GetParam();
    EXPECT_EQ(format(row.record, row.first, row.more, row.form), row.expected);
}

INSTANTIATE_TEST_SUITE_P(table, format_line_cases, testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

testing::AssertionResult every_set_gives_the_model_line(std::span<const std::uint8_t> record, bool first,
                                                        bool more, dialect form)
{
    const std::string expected = model_line(record, first, more, form);
    for (const kernel_set* kernels : usable_kernel_sets()) {
        const listing_line line = format_line_with(*kernels, record, first, more, form);
        if (std::string(line.text.data(), line.length) != expected)
            return testing::AssertionFailure() << kernels->name << " gives\n"
                                               << std::string(line.text.data(), line.length) << "instead of\n"
                                               << expected;
    }
    return testing::AssertionSuccess();
}

// Full records drawn from the bytes at the edges of the comment rule, so
// that pairs, runs of high bytes and pairs across the two halves of a
// record are common.
TEST(kernels, every_usable_set_gives_the_model_line_for_full_records)
{
    constexpr std::array<std::uint8_t, 12> edges = {0x00, 0x20, 0x21, 0x2F, 0x41, 0x7E,
                                                    0x7F, 0x80, 0x81, 0xA0, 0xFE, 0xFF};
    std::mt19937 random(20261212);
    std::array<std::uint8_t, record_size> record;
    for (int round = 0; round < 20000; ++round) {
        for (std::uint8_t& b : record)
            b = round % 2 == 0 ? edges[random() % edges.size()] : static_cast<std::uint8_t>(random());
        const bool first = round % 3 == 0;
        const bool more = round % 5 != 0;
        const dialect form = round % 4 < 2 ? dialect::c : dialect::assembler;
        ASSERT_TRUE(every_set_gives_the_model_line(record, first, more, form)) << round;
    }
}

// Each of the 65536 ways to place lead bytes (0x81, also high) and letters
// in a full record: every pattern of runs of possible pair starts.
TEST(kernels, every_usable_set_pairs_every_run_of_lead_bytes)
{
    std::array<std::uint8_t, record_size> record;
    for (unsigned pattern = 0; pattern < 1u << record_size; ++pattern) {
        for (std::size_t i = 0; i < record_size; ++i)
            record[i] = (pattern >> i & 1u) != 0 ? 0x81 : 'A';
        ASSERT_TRUE(every_set_gives_the_model_line(record, false, true, dialect::assembler)) << pattern;
    }
}

// Each control at each place in a full and in a short record, followed by a
// high byte so that the pairs would copy all of it, and after a letter or
// after a lead byte, which makes it the second half of a pair.
TEST(kernels, no_set_lets_a_bidi_control_into_a_comment)
{
    for (const std::string& control : model_bidi_controls)
        for (std::size_t at = 0; at + control.size() <= record_size; ++at)
            for (const std::uint8_t before : {std::uint8_t{'a'}, std::uint8_t{0xC3}}) {
                std::array<std::uint8_t, record_size> record;
                record.fill('a');
                if (at > 0)
                    record[at - 1] = before;
                std::copy(control.begin(), control.end(), record.begin() + at);
                if (at + 3 < record_size)
                    record[at + 3] = 0xC3;
                for (const std::size_t n : {record_size, std::min(at + 4, record_size - 1)}) {
                    const std::span<const std::uint8_t> bytes = std::span(record).first(n);
                    const dialect form = at % 2 == 0 ? dialect::c : dialect::assembler;
                    ASSERT_TRUE(every_set_gives_the_model_line(bytes, false, true, form)) << at << " " << n;
                    const std::string comment = model_comment(bytes);
                    EXPECT_EQ(std::string(render_comment(bytes).data(), n), comment) << at << " " << n;
                    for (const std::string& any : model_bidi_controls)
                        ASSERT_EQ(comment.find(any), std::string::npos) << at << " " << n;
                }
            }
}

// A caller that hands over no byte, or more than a record, has made a
// mistake that would otherwise overrun the line: the process ends.
TEST(format_line, ends_the_process_on_a_record_of_no_byte_or_more_than_16)
{
    const std::vector<std::uint8_t> bytes(record_size + 1, 'A');
    const std::span<const std::uint8_t> none = std::span(bytes).first(0);
    EXPECT_DEATH(format_line(none, true, false, dialect::c), "");
    EXPECT_DEATH(format_line(bytes, true, false, dialect::c), "");
    EXPECT_DEATH(render_comment(bytes), "");
}

TEST(hex_digit, gives_uppercase_digits_of_the_low_nibble)
{
    const std::string digits = "0123456789ABCDEF";
    for (unsigned v = 0; v < 256; ++v)
        EXPECT_EQ(hex_digit(v), digits[v & 0xF]) << v;
}

} // namespace
