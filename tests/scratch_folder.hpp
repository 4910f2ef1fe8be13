#pragma once

// A fresh folder of a test's own, removed when it goes out of scope: after a
// pass, a failed assertion, a skip or an exception alike, so that no run of
// the suite leaves anything in the temporary folder. A test that wants its
// files looked at after a failure says so by KORMELT_KEEP_TEST_FILES, set
// and not empty; the folder of a failed test, or of a failed run for one
// that a whole test program shares, then stays, and standard error names it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

class scratch_folder {
public:
    // <name>-<serial>-<clock ticks> in parent, the temporary folder unless
    // another is given.
    explicit scratch_folder(const std::string& name,
                            const std::filesystem::path& parent = testing::TempDir())
    {
        static int serial = 0;
        path_ = parent / (name + "-" + std::to_string(serial++) + "-" +
                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }

    // Only the folder that a function made and handed back is moved; the
    // moved-from one removes nothing.
    scratch_folder(scratch_folder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    scratch_folder& operator=(scratch_folder&&) = delete;

    ~scratch_folder()
    {
        if (path_.empty())
            return;
        const char* const keep = std::getenv("KORMELT_KEEP_TEST_FILES");
        if (keep != nullptr && *keep != '\0' && failed()) {
            std::cerr << "KORMELT_KEEP_TEST_FILES: kept " << path_.string() << '\n';
            return;
        }
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (error)
            ADD_FAILURE() << "cannot remove " << path_.string() << ": " << error.message();
    }

    const std::filesystem::path& path() const { return path_; }

private:
    // Inside a test, whether that test failed; in an environment's TearDown,
    // whether anything in the run did.
    static bool failed()
    {
        const testing::UnitTest& run = *testing::UnitTest::GetInstance();
        return run.current_test_info() != nullptr ? testing::Test::HasFailure() : run.Failed();
    }

    std::filesystem::path path_;
};
