// The Win32 calls of the shared log: LockFileEx over the whole file excludes the writers of
// other programs; every open shares delete access so that a writer may move the file aside.
#include "log_file_handle.h"
#include "system_words_win32.h"
#include "unique_handle_win32.h"

#include <windows.h>

#include <algorithm>

namespace {

HANDLE handleOf(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

std::wstring wide(const std::string& utf8)
{
    // The first call returns the UTF-16 length needed, and the second fills a string of exactly
    // that length.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
    return text;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool fileIdentity(HANDLE file, BY_HANDLE_FILE_INFORMATION& info)
{
    return GetFileInformationByHandle(file, &info) != 0;
}

}  // namespace

bool LogFileHandle::open(const std::string& path)
{
    close();
    // OPEN_ALWAYS makes the file when it is missing; the handle has no append mode, so append
    // seeks to the end itself.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = SystemWords(GetLastError());
        return false;
    }
    native = reinterpret_cast<std::intptr_t>(file);
    return true;
}

void LogFileHandle::close()
{
    if (native != -1)
        CloseHandle(handleOf(native));
    native = -1;
}

LogFileHandle::Lock LogFileHandle::tryLock()
{
    OVERLAPPED at {};
    // Locks offset 0 with length MAXDWORD:MAXDWORD, the whole file however far it grows.
    // LOCKFILE_FAIL_IMMEDIATELY turns a held lock into an error instead of a wait.
    if (LockFileEx(handleOf(native), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   MAXDWORD, MAXDWORD, &at))
        return Lock::Held;
    const DWORD code = GetLastError();
    // Both codes count as another holder of the lock, not as a failure.
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        return Lock::Busy;
    reason = SystemWords(code);
    return Lock::Failed;
}

void LogFileHandle::unlock()
{
    OVERLAPPED at {};
    // Unlocks exactly the range tryLock took, since an unlock must name the same range as its
    // lock.
    if (native != -1)
        UnlockFileEx(handleOf(native), 0, MAXDWORD, MAXDWORD, &at);
}

bool LogFileHandle::namesThisFile(const std::string& path) const
{
    // Access 0 opens the path only to read its identity, and ShareAll keeps this from conflicting
    // with the writers' opens.
    const UniqueHandle named(CreateFileW(wide(path).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!named.valid())
        return false;
    BY_HANDLE_FILE_INFORMATION held {};
    BY_HANDLE_FILE_INFORMATION other {};
    // The volume serial number together with the 64-bit file index identifies the file, as device
    // and inode do on POSIX.
    const bool same = fileIdentity(handleOf(native), held) && fileIdentity(named.get(), other)
                      && held.dwVolumeSerialNumber == other.dwVolumeSerialNumber
                      && held.nFileIndexHigh == other.nFileIndexHigh
                      && held.nFileIndexLow == other.nFileIndexLow;
    return same;
}

std::int64_t LogFileHandle::size()
{
    LARGE_INTEGER length {};
    if (GetFileSizeEx(handleOf(native), &length))
        return length.QuadPart;
    reason = SystemWords(GetLastError());
    return -1;
}

bool LogFileHandle::append(std::string_view bytes)
{
    const HANDLE file = handleOf(native);
    LARGE_INTEGER start {};
    // Remembers where the file ended before writing, so that a partial write can be cut back to
    // that point.
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, &start, FILE_END)) {
        reason = SystemWords(GetLastError());
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD count = 0;
        // Writes at most 1 << 20 bytes per call, which keeps each count within a DWORD.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &count, nullptr)) {
            reason = SystemWords(GetLastError());
            break;
        }
        if (count == 0) {
            reason = SystemWords(ERROR_DISK_FULL);
            break;
        }
        done += count;
    }
    if (done == bytes.size())
        return true;
    // Moves back to the old end and makes it the end of file again, dropping the part that was
    // written.
    if (done > 0 && SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        SetEndOfFile(file);
    return false;
}

bool LogFileHandle::replace(const std::string& from, const std::string& to)
{
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite an existing target.
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void LogFileHandle::remove(const std::string& path)
{
    DeleteFileW(wide(path).c_str());
}
