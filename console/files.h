// Text files on numbered channels, deleting files, the current directory,
// the directory listing and running commands through the command
// interpreter. Failures are DosError exceptions carrying the caller's place.
#pragma once

#include <source_location>
#include <string_view>

#include "console/console.h"

namespace console {

enum class FileMode { Read, Append };

void OpenFile(std::string_view name, int channel, FileMode mode,
              std::source_location where = std::source_location::current());
Text ReadFileLine(int channel, std::source_location where = std::source_location::current());
void WriteFileLine(int channel, std::string_view text,
                   std::source_location where = std::source_location::current());
void CloseFile(int channel, std::source_location where = std::source_location::current());
void CloseAllFiles(std::source_location where = std::source_location::current());
void DeleteFiles(std::string_view pattern, std::source_location where = std::source_location::current());
void ChangeDir(std::string_view directory, std::source_location where = std::source_location::current());
void ListFiles(std::string_view pattern, std::source_location where = std::source_location::current());
void RunCommand(std::string_view command, std::source_location where = std::source_location::current());

// Closes every channel without reporting failures (the ways out of the
// program use it).
void CloseAllChannelsQuietly();

// Replacing a file whole: the new content goes to a scratch file in the
// same directory, which then takes the old file's place in one step, so a
// failed write leaves the old file as it was.
// Removes the file when it exists, reporting nothing; true when the name is
// free afterwards.
bool RemoveFileQuietly(std::string_view name);
// Makes `from` the file named `to` (same directory) at once. A read-only
// `to` fails with PathFileAccessError, as appending to it would.
void ReplaceFile(std::string_view from, std::string_view to,
                 std::source_location where = std::source_location::current());

}  // namespace console
