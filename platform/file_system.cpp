/*
 * Wraps the file and process calls that differ between POSIX and Windows; where a sync has no
 * counterpart it reports success. After a failed file call last_file_error() gives the cause as an
 * errno value. It must be asked before another call replaces that cause.
 */
#include "file_system.h"

#include <cerrno>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#define HOMEWORK_POSIX_FILES 1
#elif defined(_WIN32)
#include "windows_api.h"

#include <io.h>
#endif

bool sync_file(int descriptor)
{
#if defined(HOMEWORK_POSIX_FILES)
    return fsync(descriptor) == 0 || errno == EINVAL;
#elif defined(_WIN32)
    return descriptor < 0 || _commit(descriptor) == 0;
#else
    (void)descriptor;
    return true;
#endif
}

bool sync_folder(const char *path)
{
#if defined(HOMEWORK_POSIX_FILES)
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // Some file systems cannot sync a folder at all (EINVAL): nothing is lost there by trying.
    const bool synced = fsync(folder) == 0 || errno == EINVAL;
    // close() may change errno, which last_file_error() reads, so the sync's own error is put
    // back.
    const int error = errno;
    close(folder);
    errno = error;
    return synced;
#else
    (void)path;
    return true;
#endif
}

int last_file_error()
{
#if defined(_WIN32)
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    default:
        return errno;
    }
#else
    return errno;
#endif
}

bool process_runs(long long pid)
{
#if defined(HOMEWORK_POSIX_FILES)
    // EPERM: it runs, as another user.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
#elif defined(_WIN32)
    // Process ids have 32 bits here: unbounded, the cast below would turn 4294967300 into 4,
    // another process.
    if (pid <= 0 || pid > 0xFFFFFFFFLL)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // No such process; one of another user's that may not be asked runs.
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // An ended process can still be opened while a handle to it remains, so the exit code decides;
    // one that ended with 259 (STILL_ACTIVE) counts as running.
    const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
#else
    (void)pid;
    return true;
#endif
}
