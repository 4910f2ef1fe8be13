#pragma once

// What the CLI tests share: the texts the tool prints, the sample source and
// its listings, and a scratch directory of its own for each run of the tool.

#include "run_process.hpp"
#include "scratch_folder.hpp"
#include "tool_command.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

inline const std::string banner = "\nKORMELT V" + tool_short_version + "  any file to data lines\n"
                                  "for include data in C or ASM source file\n";
inline const std::string usage = "Command: KORMELT source_name target_name [/C]\n"
                          " [/C] for C, else for ASM\n";

inline const std::string sample = "ABCDEFGHIJKLMNOPQ/";
inline const std::string sample_c =
    "\t\t\t\t{0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x49,0x4A,0x4B,0x4C,0x4D,0x4E,0x4F,0x50,"
    "\t/* ABCDEFGHIJKLMNOP */\r\n"
    "\t\t\t\t 0x51,0x2F};\t/* Q. */\r\n";
inline const std::string sample_asm =
    "\t\t\t\tDB\t041H,042H,043H,044H,045H,046H,047H,048H,049H,04AH,04BH,04CH,04DH,04EH,04FH,050H"
    "\t; ABCDEFGHIJKLMNOP \r\n"
    "\t\t\t\tDB\t051H,02FH\t; Q. \r\n";
inline const std::string converted = "Source size: 18 bytes\n";
inline const char* const same = "Source and Target are the same file\n";

inline run_result run_tool(const fs::path& dir, std::vector<std::string> args,
                    std::vector<std::string> command = tool_command,
                    std::optional<unsigned> user = std::nullopt,
                    const std::optional<fs::path>& out_file = std::nullopt)
{
    args.insert(args.begin(), command.begin(), command.end());
    return run_process(args, dir, user, std::chrono::seconds(60), out_file);
}

// A scratch directory holding in.bin (the sample) and an empty directory
// dir, removed when the test is done with it.
inline scratch_folder make_scratch()
{
    scratch_folder scratch("kormelt-cli");
    fs::create_directories(scratch.path() / "dir");
    write_file(scratch.path() / "in.bin", sample);
    return scratch;
}

inline void write_sample_as(const fs::path& dir, const char* name)
{
    write_file(dir / utf8_path(name), sample);
}

// large.bin: 64 KiB, whose listing of more than 400 KiB passes the target
// stream's 128 KiB buffer on several times; no line ends where the buffer
// does.
inline void write_large_source(const fs::path& dir)
{
    std::string bytes(64 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    write_file(dir / "large.bin", bytes);
}
