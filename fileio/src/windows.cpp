// The file handling on Windows.

#include "platform.h"

#include "fileio/filestream.h"
#include "fileio/system.h"
#include "fileio/teststep.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <algorithm>
#include <functional>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

namespace fileio {

namespace {

std::error_code lastWindowsError() { return std::error_code(static_cast<int>(GetLastError()), std::system_category()); }

std::optional<FileIdentity> identityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    identity.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    identity.modified = static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                                  info.ftLastWriteTime.dwLowDateTime);
    identity.links = info.nNumberOfLinks;
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        identity.changed = basic.ChangeTime.QuadPart;
    return identity;
}

} // namespace

std::optional<FileIdentity> identityOf(std::FILE* stream, std::error_code* error)
{
    // The handle's own error: the C library sets no errno here.
    const auto identity = identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
    if (!identity && error)
        *error = lastWindowsError();
    return identity;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path)
{
    // Only the attributes are asked for, so that no sharing mode of another program refuses it.
    HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const auto identity = identityOfHandle(handle);
    CloseHandle(handle);
    return identity;
}

bool isConsole(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// No stopping a program on Windows: the tests that need it are POSIX ones.
void stopAtStep(std::string_view) {}

unsigned processesOfThisConsole()
{
    DWORD processes[2];
    return static_cast<unsigned>(GetConsoleProcessList(processes, 2));
}

std::tm localTime(std::time_t when)
{
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

std::string reasonText(const std::error_code& error)
{
    if (error.category() != std::system_category())
        return error.message();
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                           FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // One line: the line ends (and with them the spaces that MAX_WIDTH_MASK
    // leaves) and the final period go.
    while (!message.empty() &&
           (message.back() == L' ' || message.back() == L'\r' || message.back() == L'\n' || message.back() == L'.'))
        message.pop_back();
    if (message.empty())
        return "Windows error " + std::to_string(error.value());
    // UTF-8, as every text of the programs: a console is written wide.
    const UINT codePage = CP_UTF8;
    const int size = WideCharToMultiByte(codePage, 0, message.data(), static_cast<int>(message.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, message.data(), static_cast<int>(message.size()), converted.data(), size,
                            nullptr, nullptr);
    return converted;
}

namespace platform {

namespace {

// The live temporary files, where the console handler (which runs on a thread
// of its own) may read them.
struct LiveFile {
    volatile LONG live = 0;
    wchar_t path[MAX_PATH * 4] = {};
};
constexpr std::size_t liveFileSlots = 8; // a run writes two at a time at most
LiveFile liveFiles[liveFileSlots];

// Ctrl-C, Ctrl-Break, the console window closed, the user logging off: every
// live file is removed, and then the default handler ends the program.
BOOL WINAPI removeLiveFilesOnClose(DWORD)
{
    for (const LiveFile& file : liveFiles)
        if (file.live)
            DeleteFileW(file.path);
    return FALSE;
}

} // namespace

// No signals to hold here: a Ctrl-C in the few instructions between the
// create and the listing would leave the file for the next run's sweep.
EndingSignalsHeld::EndingSignalsHeld() {}
EndingSignalsHeld::~EndingSignalsHeld() {}

bool enlist(const std::filesystem::path& path)
{
    static const bool installed = SetConsoleCtrlHandler(removeLiveFilesOnClose, TRUE);
    (void)installed;
    const std::wstring& name = path.native();
    if (name.size() >= std::size(LiveFile{}.path))
        return false;
    for (LiveFile& file : liveFiles)
        if (!file.live) {
            std::wmemcpy(file.path, name.c_str(), name.size() + 1);
            InterlockedExchange(&file.live, 1);
            return true;
        }
    return false;
}

void delist(const std::filesystem::path& path)
{
    for (LiveFile& file : liveFiles)
        if (file.live && path.native() == file.path)
            InterlockedExchange(&file.live, 0);
}

// Opened without sharing its deletion: a sweep of leftovers cannot remove a
// file this run still writes.
std::FILE* createNewFile(const std::filesystem::path& path, ContentMode mode, std::error_code& error)
{
    int descriptor = -1;
    const int translation = mode == ContentMode::text ? _O_TEXT : _O_BINARY;
    const errno_t failed = _wsopen_s(&descriptor, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | translation,
                                     _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (failed != 0) {
        error = std::error_code(failed, std::generic_category());
        return nullptr;
    }
    std::FILE* stream = _wfdopen(descriptor, mode == ContentMode::text ? L"w" : L"wb");
    if (!stream) {
        error = errnoOr(EIO);
        _close(descriptor);
        DeleteFileW(path.c_str());
    }
    return stream;
}

// FlushFileBuffers is the only flush, and it waits: nothing to start ahead.
void startWriteBack(std::FILE*) {}

std::error_code syncFile(std::FILE* stream)
{
    errno = 0;
    return _commit(_fileno(stream)) == 0 ? std::error_code() : errnoOr(EIO);
}

// The replace writes through (ReplaceFileW, or a move with
// MOVEFILE_WRITE_THROUGH): there is no folder to flush.
std::error_code syncFolder(const std::filesystem::path&) { return {}; }

// Windows keeps a file's security with the folder's inheritance, and the
// replace keeps the replaced file's attributes.
AccessKept copyAccess(std::FILE*, const std::filesystem::path&, const std::filesystem::path&) { return {}; }

// ReplaceFileW keeps the replaced file's attributes and security; where it
// does not apply (nothing to replace, a file system without it), a move that
// replaces and writes through. The file is closed first: Windows replaces no
// file that is still open.
std::error_code replaceFile(std::FILE* stream, const std::filesystem::path& temporary,
                            const std::filesystem::path& target)
{
    std::fclose(stream); // flushed and committed before: nothing is left to write
    std::error_code ignored;
    // Whole paths: the replace works out the folder from them.
    const std::filesystem::path replaced = std::filesystem::absolute(target, ignored);
    const std::filesystem::path replacement = std::filesystem::absolute(temporary, ignored);
    if (std::filesystem::exists(target, ignored)) {
        if (ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr))
            return {};
        const DWORD reason = GetLastError();
        if (reason != ERROR_INVALID_PARAMETER && reason != ERROR_NOT_SUPPORTED && reason != ERROR_INVALID_FUNCTION)
            return std::error_code(static_cast<int>(reason), std::system_category());
    }
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return lastWindowsError();
}

std::optional<Room> roomIn(const std::filesystem::path& folder)
{
    std::error_code ignored;
    const std::filesystem::path whole = std::filesystem::absolute(folder, ignored);
    ULARGE_INTEGER forCaller{};
    if (!GetDiskFreeSpaceExW(whole.c_str(), &forCaller, nullptr, nullptr))
        return std::nullopt;
    Room room;
    room.available = forCaller.QuadPart; // the user's quota taken into account
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    const std::wstring root = whole.root_path().wstring();
    if (GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        room.blockSize = std::max<std::uint64_t>(1, std::uint64_t{sectorsPerCluster} * bytesPerSector);
    room.disk = std::hash<std::wstring>{}(root);
    return room;
}

bool canKeepOwnerAndGroup(const std::filesystem::path&) { return true; } // the replace keeps the security

std::error_code moveAsNew(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD reason = GetLastError();
    if (reason == ERROR_ALREADY_EXISTS || reason == ERROR_FILE_EXISTS)
        return std::make_error_code(std::errc::file_exists);
    return std::error_code(static_cast<int>(reason), std::system_category());
}

std::error_code writeInPlace(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastWindowsError();
    std::error_code error;
    std::size_t done = 0;
    while (!error && done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data() + done, part, &wrote, nullptr) || wrote == 0)
            error = lastWindowsError();
        done += wrote;
    }
    if (!error && !SetEndOfFile(file))
        error = lastWindowsError();
    if (!error && !FlushFileBuffers(file))
        error = lastWindowsError();
    CloseHandle(file);
    return error;
}

// The read-only attribute refuses every user on Windows, administrators
// included: that is said before the open, whatever the file system below does.
std::error_code checkWritable(const std::filesystem::path& name)
{
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {}; // nothing there: a new file
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return std::make_error_code(std::errc::permission_denied);
    HANDLE probe = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return lastWindowsError();
    CloseHandle(probe);
    return {};
}

std::error_code checkCanCreateIn(const std::filesystem::path&) { return {}; }

namespace {

// The locked range: one byte at the far end of what a file can hold, so that
// reading the file is never blocked.
constexpr DWORD lockOffsetHigh = 0x7FFFFFFF;

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

} // namespace

std::intptr_t openToLock(const std::filesystem::path& path, std::error_code& error, bool& notFound)
{
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        error = std::error_code(static_cast<int>(reason), std::system_category());
        notFound = reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND;
        return FileLock::noHandle;
    }
    return reinterpret_cast<std::intptr_t>(handle);
}

bool tryLock(std::intptr_t handle)
{
    OVERLAPPED place{};
    place.OffsetHigh = lockOffsetHigh;
    return LockFileEx(handleOf(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place) != 0;
}

// The same volume and the same file number on it.
bool nameLeadsTo(const std::filesystem::path& path, std::intptr_t handle)
{
    HANDLE named =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION lockedFile{};
    BY_HANDLE_FILE_INFORMATION namedFile{};
    const bool same =
        GetFileInformationByHandle(handleOf(handle), &lockedFile) && GetFileInformationByHandle(named, &namedFile) &&
        lockedFile.dwVolumeSerialNumber == namedFile.dwVolumeSerialNumber &&
        lockedFile.nFileIndexHigh == namedFile.nFileIndexHigh && lockedFile.nFileIndexLow == namedFile.nFileIndexLow;
    CloseHandle(named);
    return same;
}

void closeLock(std::intptr_t handle) { CloseHandle(handleOf(handle)); }

const bool replaceNeedsTheLockReleased = true;

bool isDenied(const std::error_code& error)
{
    if (error.category() == std::system_category())
        return error.value() == ERROR_ACCESS_DENIED;
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

InputFile openForReading(const std::filesystem::path& name, ContentMode mode)
{
    const bool textMode = mode == ContentMode::text;
    InputFile input;
    // Shared as a C library open shares it: others may go on reading and
    // writing; a program that holds the file without sharing keeps it out.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        input.error = std::error_code(static_cast<int>(reason), std::system_category());
        input.notFound = reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND;
        std::error_code ignored;
        input.notRegular = !input.notFound && std::filesystem::exists(name, ignored) &&
                           !std::filesystem::is_regular_file(name, ignored);
        return input;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        input.notRegular = true;
        return input;
    }
    input.identity = identityOfHandle(handle);
    if (!input.identity) {
        input.error = lastWindowsError();
        CloseHandle(handle);
        return input;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | (textMode ? _O_TEXT : _O_BINARY));
    if (descriptor < 0) {
        input.error = errnoOr(EIO);
        CloseHandle(handle);
        return input;
    }
    input.stream.reset(_fdopen(descriptor, textMode ? "r" : "rb"));
    if (!input.stream) {
        input.error = errnoOr(ENOMEM);
        _close(descriptor); // closes the handle with it
    }
    return input;
}

bool isInUse(const std::error_code& error)
{
    if (error.category() != std::system_category())
        return false;
    const int reason = error.value();
    return reason == ERROR_SHARING_VIOLATION || reason == ERROR_LOCK_VIOLATION ||
           reason == ERROR_UNABLE_TO_REMOVE_REPLACED || reason == ERROR_USER_MAPPED_FILE;
}

// A file that a running program still writes is open without sharing its
// deletion, so the delete fails and the file stays.
void removeIfLeftover(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return;
    DeleteFileW(path.c_str());
}

void ignoreWriteSignals() {}

bool takesWideText(std::FILE* stream) { return isConsole(stream); }

char16_t consoleCharacter(unsigned char byte)
{
    const char narrow = static_cast<char>(byte);
    wchar_t wide = L'?';
    MultiByteToWideChar(GetConsoleOutputCP(), 0, &narrow, 1, &wide, 1);
    return static_cast<char16_t>(wide);
}

int writeWide(std::FILE* stream, std::u16string_view text)
{
    // What the stream holds still goes first.
    std::fflush(stream);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
        if (!WriteConsoleW(handle, text.data(), count, &written, nullptr) || written == 0)
            return EIO;
        text.remove_prefix(written);
    }
    return 0;
}

} // namespace platform

} // namespace fileio
