// The host directory the program is in, handed to the shell it returns to
// (vornarj -P FILE), so that the shell can follow the program's last change
// of directory.
#pragma once

#include <string>

namespace console {

// The host path of the directory the program changed into last, on
// whichever drive ("/home/alice"): the current directory of the drive
// changed last, else of the current drive.
std::string HostWorkingDirectory();

// Writes HostWorkingDirectory() to the host file `hostFile` (created or
// truncated), with no line end. False when the file cannot be written.
bool WriteHostWorkingDirectory(const std::string& hostFile);

}  // namespace console
