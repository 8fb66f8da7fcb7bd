// Host files as the command interpreter needs them: what a path names,
// the bytes of a batch file, the working directory.
#pragma once

#include <string>

namespace dos {

// What a host path names: nothing, a directory, a file, or a file the user
// may execute.
enum class HostFileKind { Missing, Directory, File, Executable };
HostFileKind InspectHostFile(const std::string& hostPath);
// The whole content of a host file; false when it cannot be read.
bool ReadHostFile(const std::string& hostPath, std::string& bytes);
// The host working directory (it follows the current DOS directory).
std::string HostWorkingDirectory();

}  // namespace dos
