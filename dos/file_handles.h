// DOS file handles on host files: open, create, read, write, seek, commit,
// close and delete. Each answers ErrorNumber::None or the DOS error number of its kind of
// operation (ErrorFromErrno).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/errors.h"

namespace dos {

enum class Access { Read, ReadWrite, Write };

// Whether a host path names something that can be opened (a symbolic link
// is followed).
bool HostFileExists(const std::string& hostPath);

// Opens an existing file. Reading asks for the shared mode, which denies
// nothing to others. Writing a file with the read-only attribute, opening
// a directory, or reading a terminal (its bytes are the user's keys) is
// refused as access. `op` names the table row.
ErrorNumber OpenHandle(const std::string& hostPath, Access access, Operation op, int& handle);

// Creates an empty file with normal attributes and closes it again; fails
// when it exists already.
ErrorNumber CreateNewFile(const std::string& hostPath);

// A pipe (a FIFO, a socket) or a device that has sent nothing for this
// long has ended, so that a file that is a silent or trickling pipe or a
// device never holds the program.
inline constexpr std::chrono::milliseconds kPipeReadLimit{2000};

// How long a read of a pipe may wait for its writer, and what else ends
// the wait: the read of a whole file keeps one deadline however its bytes
// trickle, and a key or a break is seen meanwhile.
struct PipeWait {
  // By then the pipe has ended for the reader: what it has not sent is
  // not part of the file.
  std::chrono::steady_clock::time_point deadline;
  // Descriptors (-1: none) whose input ends the wait early: the read then
  // answers nothing, with `woken` set, for the caller to look and read again.
  std::array<int, 2> alsoWatch{-1, -1};
  bool woken = false;
};

// Reads what is there, up to `size` bytes; `got` 0 at the end of the file.
// A file with nothing to give yet (a pipe, a device) is waited for until
// kPipeReadLimit has passed without a byte, or until `wait`'s deadline.
ErrorNumber ReadHandle(int handle, char* buffer, std::size_t size, std::size_t& got, PipeWait* wait = nullptr);
// Writes all of `data`; fewer bytes than asked is DiskFull (what was
// written stays written).
ErrorNumber WriteHandle(int handle, const char* data, std::size_t size);
ErrorNumber SeekHandle(int handle, std::uint64_t position);
// Waits for an exclusive lock on the whole file (flock), however often a
// signal breaks the wait; it lasts until the handle is closed.
void LockWholeFile(int handle);
ErrorNumber HandleSize(int handle, std::uint64_t& size);
// Asks the host to put what was written on the disk (the disk reset).
ErrorNumber CommitHandle(int handle);
void CloseHandle(int handle);

// Deletes a file; one with the read-only attribute is refused (PathFileAccessError).
ErrorNumber DeleteFile(const std::string& hostPath);

}  // namespace dos
