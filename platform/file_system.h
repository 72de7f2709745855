#pragma once

// The file system's calls that not every system has, each behind a fallback
// where it is missing.

// Writes what the file holds through to the disk (fsync). True where it did,
// or where the system has no such call; false with errno set otherwise.
bool sync_file(int descriptor);

// Writes the folder's entries through to the disk, so that the names made and
// renamed in it last are the ones found after a power cut. True where it did,
// or where the system cannot sync a folder; false with errno set otherwise.
bool sync_folder(const char *path);

// The error number of the file call that failed last: errno, or on Windows its
// own last error as the nearest errno where there is one (a full disk, a
// denied access, a file another program holds open), else errno.
int last_file_error();

// Whether a process with this id runs now; true where that cannot be told.
bool process_runs(long long pid);
