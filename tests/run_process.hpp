#pragma once

// Runs a program in a directory with no standard input and captures its
// standard output, standard error and exit status; and the few facts of
// files and consoles in which the test systems differ. Names are UTF-8.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

std::filesystem::path utf8_path(const std::string& name);
std::string utf8_name(const std::filesystem::path& path);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

struct run_result {
    int status; // -1 when the program was killed or did not exit normally
    std::string out;
    std::string err;
};

// user, when given, is the user id to run as (needs root). out_file, when
// given, is the file that standard output goes to, opened for appending,
// instead of being captured; out is then empty.
run_result run_process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                       std::optional<unsigned> user = std::nullopt,
                       std::chrono::seconds limit = std::chrono::seconds(60),
                       const std::optional<std::filesystem::path>& out_file = std::nullopt);

// A user without the rights of root, when the tests run as root: root may
// write to any file, whatever its permissions say.
std::optional<unsigned> unprivileged_user();

// The text as the console shows it: Windows ends lines with CR LF.
std::string console_text(const std::string& text);

// A device that swallows every write, and one on which every write fails
// (none where the system has no such device).
std::string null_device();
std::optional<std::string> full_device();

// The short 8.3 name of a file, where the system gives files one.
std::optional<std::string> short_name(const std::filesystem::path& path);
