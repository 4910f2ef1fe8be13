/*
 * Forks a child whose standard input is /dev/null and whose output and error go to files in a
 * capture folder named by this process's id. It polls until the child exits or the limit passes,
 * then reads both files back and removes the folder. The other functions give this system's fixed
 * answers: /dev/null and /dev/full as devices, no short names, and console text unchanged.
 */
#include "run_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

run_result run_process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                       std::optional<unsigned> user, std::chrono::seconds limit,
                       const std::optional<std::filesystem::path>& out_file)
{
    namespace fs = std::filesystem;
    const fs::path capture = fs::temp_directory_path() / ("kormelt-capture-" + std::to_string(getpid()));
    fs::create_directories(capture);
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = out_file ? open(out_file->c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)
                                 : open((capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The group is set before the user, because a process that has dropped root through setuid
        // can no longer change its group; 126 means the child never reached the program.
        if (user && (setgid(*user) != 0 || setuid(*user) != 0))
            _exit(126);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        std::vector<char*> words;
        for (const std::string& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        // execvp returns only when it fails, so 127 means no program started; the no_ssse3 test
        // reads that as qemu-x86_64 missing.
        execvp(words[0], words.data());
        _exit(127);
    }
    // A program that waits for an end of input that never comes is a
    // failure, not a hung test suite.
    int wait_status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, &wait_status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The blocking wait after SIGKILL reaps the child, so the status that follows shows a
            // signal and becomes -1 below.
            kill(child, SIGKILL);
            waitpid(child, &wait_status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run_result result{status, read_file(capture / "out"), read_file(capture / "err")};
    fs::remove_all(capture);
    return result;
}

// Only a root process is given another user, 65534, so the tests can check that file permissions
// are obeyed.
std::optional<unsigned> unprivileged_user()
{
    if (geteuid() != 0)
        return std::nullopt;
    return 65534; // nobody
}

std::string console_text(const std::string& text)
{
    return text;
}

std::string null_device()
{
    return "/dev/null";
}

std::optional<std::string> full_device()
{
    return "/dev/full";
}

std::optional<std::string> short_name(const std::filesystem::path&)
{
    return std::nullopt;
}
