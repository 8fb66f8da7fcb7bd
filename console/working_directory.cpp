// The host directory the program ends in, written for the shell that follows it.
#include "console/working_directory.h"

#include "dos/drives.h"
#include "dos/host_files.h"

namespace console {

std::string HostWorkingDirectory() {
  const char drive = dos::CurrentDrive();
  return dos::HostPathOf(dos::DriveRoot(drive).value_or("/"), dos::CurrentHostComponents(drive));
}

bool WriteHostWorkingDirectory(const std::string& hostFile) {
  return dos::WriteHostFile(hostFile, HostWorkingDirectory());
}

}  // namespace console
