// DOS file handles on host files: open, create, read, write, seek, commit,
// close and delete. Each answers ErrorNumber::None or the DOS error number of its kind of
// operation (ErrorFromErrno).
#pragma once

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
// nothing to others. Writing a file with the read-only attribute, or
// opening a directory, is refused as access. `op` names the table row.
ErrorNumber OpenHandle(const std::string& hostPath, Access access, Operation op, int& handle);

// Creates an empty file with normal attributes and closes it again; fails
// when it exists already.
ErrorNumber CreateNewFile(const std::string& hostPath);

ErrorNumber ReadHandle(int handle, char* buffer, std::size_t size, std::size_t& got);
// Writes all of `data`; fewer bytes than asked is DiskFull (what was
// written stays written).
ErrorNumber WriteHandle(int handle, const char* data, std::size_t size);
ErrorNumber SeekHandle(int handle, std::uint64_t position);
ErrorNumber HandleSize(int handle, std::uint64_t& size);
// Asks the host to put what was written on the disk (the disk reset).
ErrorNumber CommitHandle(int handle);
void CloseHandle(int handle);

// Deletes a file; one with the read-only attribute is refused (PathFileAccessError).
ErrorNumber DeleteFile(const std::string& hostPath);

}  // namespace dos
