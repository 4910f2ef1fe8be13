/*
 * Builds one command line of quoted UTF-16 words and starts it with CreateProcessW. The child
 * inherits handles to NUL and to out and err files in a capture folder. The parent waits up to the
 * limit, then reads those files back and removes the folder. The user argument is ignored,
 * matching unprivileged_user's empty answer. console_text turns each LF into CR LF, and
 * full_device and short_name query the running system.
 */
#include "run_process.hpp"

#include <windows.h>

namespace {

// Quotes a word so that the C runtime's parser gives it back unchanged:
// backslashes double only where a quote follows them.
std::wstring quoted(const std::wstring& word)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t ch : word) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        // For a\\"b, the two backslashes before the quote become five (2·2+1), so the parser gives
        // back two backslashes and a literal quote; backslashes before any other character stay as
        // they are.
        out.append(ch == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += ch;
    }
    // Trailing backslashes are doubled because the closing quote follows them, and they would
    // otherwise escape it.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

HANDLE inheritable(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    // bInheritHandle TRUE lets CreateProcessW, called with inheritance on, hand these handles to
    // the child.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

run_result run_process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                       std::optional<unsigned>, std::chrono::seconds limit,
                       const std::optional<std::filesystem::path>& out_file)
{
    namespace fs = std::filesystem;
    const fs::path capture = fs::temp_directory_path() / ("kormelt-capture-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(capture);
    std::wstring command;
    for (const std::string& word : argv)
        command += (command.empty() ? L"" : L" ") + quoted(utf8_path(word).wstring());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = out_file ? inheritable(*out_file, FILE_APPEND_DATA, OPEN_ALWAYS)
                                  : inheritable(capture / "out", GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = inheritable(capture / "err", GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // 127 remains when CreateProcessW fails, matching the POSIX code for a program that never
    // started.
    int status = 127;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &startup,
                       &process)) {
        const DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count() * 1000));
        DWORD code = 0;
        if (waited == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, 1);
        // A process ended for timing out leaves waited at WAIT_TIMEOUT, so its status is -1, as
        // with a killed child on POSIX.
        status = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &code) ? static_cast<int>(code) : -1;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The parent's copies are closed even if no process started, so the capture files are free to
    // be read and removed.
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        CloseHandle(handle);
    run_result result{status, read_file(capture / "out"), read_file(capture / "err")};
    fs::remove_all(capture);
    return result;
}

std::optional<unsigned> unprivileged_user()
{
    return std::nullopt;
}

std::string console_text(const std::string& text)
{
    std::string out;
    for (const char ch : text)
        out += ch == '\n' ? "\r\n" : std::string(1, ch);
    return out;
}

std::string null_device()
{
    return "NUL";
}

// Windows has no full device; wine reaches the host's through drive Z:.
std::optional<std::string> full_device()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    if (wine)
        return "Z:\\dev\\full";
    return std::nullopt;
}

std::optional<std::string> short_name(const std::filesystem::path& path)
{
    std::wstring name(MAX_PATH, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), name.data(), MAX_PATH);
    // 0 is a failure, and a value of MAX_PATH or more is the buffer size the name would need, so
    // both give no name.
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    name.resize(length);
    const std::filesystem::path shortened(name);
    if (shortened.filename() == path.filename())
        return std::nullopt; // the volume makes no short names
    return utf8_name(shortened.filename());
}
