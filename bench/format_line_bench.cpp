// Nanoseconds per listing line for every kernel set this processor runs,
// both dialects, on random and on text records.

#include "listing/kernels.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using record = std::array<std::uint8_t, record_size>;

std::vector<record> random_records()
{
    // A fixed seed gives every run the same 1024 records, and the cast keeps only the low byte of
    // each 32-bit draw.
    std::mt19937 random(1);
    std::vector<record> records(1024);
    for (record& r : records)
        for (std::uint8_t& b : r)
            b = static_cast<std::uint8_t>(random());
    return records;
}

std::vector<record> text_records()
{
    // The text is repeated byte by byte across all 1024 records, with at wrapping modulo its size,
    // so the records look like printable source rather than random bytes.
    constexpr std::string_view text =
        "#include <stdio.h>\n/* Embeds a font and prints its size. */\nstatic const unsigned "
        "char font[] = {0};\nint main(void) { printf(\"%u\\n\", (unsigned)sizeof font); return 0; }\n";
    std::vector<record> records(1024);
    std::size_t at = 0;
    for (record& r : records)
        for (std::uint8_t& b : r)
            b = static_cast<std::uint8_t>(text[at++ % text.size()]);
    return records;
}

void format_lines(benchmark::State& state, const kernel_set* kernels, dialect form, bool text)
{
    // The records are built before the timed loop, so generating them is not counted.
    const std::vector<record> records = text ? text_records() : random_records();
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycling through 1024 records keeps each iteration from formatting the same bytes. Every
        // call formats a middle line: not the first, with more to follow.
        listing_line line = format_line_with(*kernels, records[i++ % records.size()], false, true, form);
        benchmark::DoNotOptimize(line);
    }
    // One item is one formatted line, so the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    // Four benchmarks are registered for each kernel set this processor can run: both dialects,
    // each on random and on text records.
    for (const kernel_set* kernels : usable_kernel_sets()) {
        const std::string name = std::string("format_line/") + kernels->name;
        benchmark::RegisterBenchmark((name + "/c_random").c_str(), format_lines, kernels, dialect::c, false);
        benchmark::RegisterBenchmark((name + "/c_text").c_str(), format_lines, kernels, dialect::c, true);
        benchmark::RegisterBenchmark((name + "/asm_random").c_str(), format_lines, kernels,
                                     dialect::assembler, false);
        benchmark::RegisterBenchmark((name + "/asm_text").c_str(), format_lines, kernels,
                                     dialect::assembler, true);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
