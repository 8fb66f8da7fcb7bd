// Deleting files, changing the current directory, and the host directory
// the program ends in, handed to the shell it returns to (vornarj -P FILE)
// so that the shell can follow the program's last change of directory.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace console {

void DeleteFiles(std::string_view pattern, std::source_location where = std::source_location::current());
void ChangeDir(std::string_view directory, std::source_location where = std::source_location::current());

// Writes the host path of the directory the program changed into last,
// on whichever drive ("/home/alice": the current directory of the drive
// changed last, else of the current drive) to the host file `hostFile`,
// with no line end. False when the file cannot be written.
bool WriteHostWorkingDirectory(const std::string& hostFile);

}  // namespace console
