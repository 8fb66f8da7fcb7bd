// The host directory the program is in, handed to the shell it returns to
// (vornarj -P FILE), so that the shell can follow the program's last change
// of directory.
#pragma once

#include <string>

namespace console {

// The host path of the current drive's current directory ("/home/alice").
std::string HostWorkingDirectory();

// Writes HostWorkingDirectory() to the host file `hostFile` (created or
// truncated), with no line end. False when the file cannot be written.
bool WriteHostWorkingDirectory(const std::string& hostFile);

}  // namespace console
