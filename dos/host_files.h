// Host files outside the DOS view: what a path names, the bytes of a batch
// file, a file written whole (the menu program's last directory, for its
// shell), the working directory.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// What a host path names: nothing, a directory, a file, or a file the user
// may execute.
enum class HostFileKind { Missing, Directory, File, Executable };
HostFileKind InspectHostFile(const std::string& hostPath);
// Whether nobody but this user (and root) can write `hostPath`: it belongs
// to the user or to root and neither its group nor others may write it. A
// program found there was put there by one of the two.
bool OnlyUserCanWrite(const std::string& hostPath);
// The whole content of a host file; false when it cannot be read.
bool ReadHostFile(const std::string& hostPath, std::string& bytes);
// Writes `bytes` as the whole content of a host file (created or
// truncated); false when it cannot be written. Only a plain file of this
// user is written: a symbolic link is not followed, and a file of another
// owner, a device or a FIFO stays as it is.
bool WriteHostFile(const std::string& hostPath, std::string_view bytes);
// The host working directory (it follows the current DOS directory).
std::string HostWorkingDirectory();

}  // namespace dos
