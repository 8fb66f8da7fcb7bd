#include "console/working_directory.h"

#include <fstream>

#include "dos/drives.h"

namespace console {

std::string HostWorkingDirectory() {
  const char drive = dos::CurrentDrive();
  return dos::HostPathOf(dos::DriveRoot(drive).value_or("/"), dos::CurrentHostComponents(drive));
}

bool WriteHostWorkingDirectory(const std::string& hostFile) {
  std::ofstream file(hostFile, std::ios::binary | std::ios::trunc);
  file << HostWorkingDirectory();
  file.close();
  return !file.fail();
}

}  // namespace console
