#include "driver/platform.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A command line holds at most 32767 UTF-16 units, and each becomes at most
// three UTF-8 bytes.
std::array<char, 4 * 32768> utf8_words;
std::array<wchar_t, 32768> wide_name;

// Null when the name is not valid UTF-8.
const wchar_t* widen(const char* name)
{
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide_name.data(),
                                          static_cast<int>(wide_name.size()));
    return units > 0 ? wide_name.data() : nullptr;
}

// The runtime gives -2 for a standard stream that has no handle.
HANDLE handle_of(std::FILE* file)
{
    const int descriptor = _fileno(file);
    const intptr_t handle = descriptor < 0 ? -1 : _get_osfhandle(descriptor);
    return handle < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

enum class file_kind { disk, other, unknown };

// GetFileType also answers FILE_TYPE_UNKNOWN when it fails, and only the
// error code tells the two apart.
file_kind kind_of(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE)
        return file_kind::unknown;
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_DISK)
        return file_kind::disk;
    return type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR ? file_kind::unknown : file_kind::other;
}

// The volume and the file's number on it. The 128-bit number is unique on
// every file system (ReFS included); older systems give only 64 bits.
bool identity_of(HANDLE handle, FILE_ID_INFO& id)
{
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id))
        return true;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return false;
    id = {};
    id.VolumeSerialNumber = info.dwVolumeSerialNumber;
    const DWORD index[2] = {info.nFileIndexLow, info.nFileIndexHigh};
    CopyMemory(id.FileId.Identifier, index, sizeof index);
    return true;
}

} // namespace

std::span<const char* const> all_command_words(int argc, char** argv)
{
    // The narrow words came through the ANSI code page, which turns every
    // character outside it into "?": take the wide command line instead. A
    // command line of 32767 units has at most half as many words.
    static std::array<const char*, 16384> all;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return {argv, static_cast<std::size_t>(argc)};
    char* at = utf8_words.data();
    const std::size_t words = std::min(static_cast<std::size_t>(count), all.size());
    for (std::size_t i = 0; i < words; ++i) {
        const int room = static_cast<int>(utf8_words.data() + utf8_words.size() - at);
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, at, room, nullptr, nullptr);
        all[i] = at;
        at += bytes > 0 ? bytes : 0;
    }
    LocalFree(wide);
    return {all.data(), words};
}

std::FILE* open_for_reading(const char* name)
{
    const wchar_t* wide = widen(name);
    return wide == nullptr ? nullptr : _wfopen(wide, L"rb");
}

std::FILE* open_for_writing(const char* name)
{
    const wchar_t* wide = widen(name);
    const int descriptor = wide == nullptr ? -1 : _wopen(wide, _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr)
        _close(descriptor);
    return file;
}

sameness compare_files(std::FILE* source, std::FILE* target)
{
    const HANDLE a = handle_of(source);
    const HANDLE b = handle_of(target);
    const file_kind kind_a = kind_of(a);
    const file_kind kind_b = kind_of(b);
    if (kind_a == file_kind::unknown || kind_b == file_kind::unknown)
        return sameness::unknown;
    // Only a disk file is emptied, and a device or a pipe is never one.
    if (kind_a == file_kind::other || kind_b == file_kind::other)
        return sameness::different;
    FILE_ID_INFO x, y;
    if (!identity_of(a, x) || !identity_of(b, y))
        return sameness::unknown;
    const bool same = x.VolumeSerialNumber == y.VolumeSerialNumber &&
                      std::memcmp(&x.FileId, &y.FileId, sizeof x.FileId) == 0;
    return same ? sameness::same : sameness::different;
}

sameness compare_with_console(std::FILE* target)
{
    // compare_files calls a console or a pipe different from any file, and a
    // standard output with no handle unknown.
    return compare_files(stdout, target);
}

bool empty_file(std::FILE* file)
{
    const HANDLE handle = handle_of(file);
    const file_kind kind = kind_of(handle);
    if (kind == file_kind::unknown)
        return false;
    return kind == file_kind::other || SetEndOfFile(handle) != 0;
}

// Windows raises no signal for a broken pipe: the write fails by itself.
void fail_writes_on_broken_pipes() {}
