// Deleting files, changing the current directory, and the directory the program ends in.
#include "console/file_commands.h"

#include <string>
#include <vector>

#include "console/channels.h"
#include "console/error.h"
#include "console/file_names.h"
#include "dos/dos.h"
#include "dos/drives.h"
#include "dos/file_handles.h"
#include "dos/host_files.h"

namespace console {

void DeleteFiles(std::string_view pattern, std::source_location where) {
  const FilePattern filePattern = LocateFilePattern(dos::TypedPath(pattern), where);
  if (!filePattern.directory) Fail(dos::MissingDirectoryError(dos::Operation::Find), where);
  // Normal search attributes: hidden, system and directory entries stay.
  std::vector<dos::DirEntry> found;
  FailOnError(dos::FindFilesIn(*filePattern.directory, filePattern.pattern, 0, false, found), where);
  if (found.empty()) Fail(ErrorNumber::FileNotFound, where);

  const char drive = filePattern.drive;
  // In the order found; the first failure stops, what was deleted stays so.
  for (const dos::DirEntry& entry : found) {
    if (IsOpenOnChannel(drive, entry.hostPath)) Fail(ErrorNumber::FileAlreadyOpen, where);
    FailOnError(dos::DeleteFile(entry.hostPath), where);
  }
}

void ChangeDir(std::string_view directory, std::source_location where) {
  // The text goes to the DOS view as typed, without the file name rules.
  FailOnError(dos::ChangeDirectory(directory), where);
}

bool WriteHostWorkingDirectory(const std::string& hostFile) {
  // The directory changed into last, on whichever drive.
  const char drive = dos::LastChangedDrive();
  const std::string directory =
      dos::HostPathOf(dos::DriveRoot(drive).value_or("/"), dos::CurrentHostComponents(drive));
  return dos::WriteHostFile(hostFile, directory);
}

}  // namespace console
