// Host files outside the DOS view: what a path names, the bytes of a batch
// file, a file written whole (the menu program's last directory, for its
// shell), the working directory.
#include "dos/host_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

namespace dos {

HostFileKind InspectHostFile(const std::string& hostPath) {
  struct stat info {};
  if (hostPath.empty() || stat(hostPath.c_str(), &info) != 0) return HostFileKind::Missing;
  if (S_ISDIR(info.st_mode)) return HostFileKind::Directory;
  if (!S_ISREG(info.st_mode)) return HostFileKind::Missing;
  return access(hostPath.c_str(), X_OK) == 0 ? HostFileKind::Executable : HostFileKind::File;
}

bool ReadHostFile(const std::string& hostPath, std::string& bytes) {
  const HostFileKind kind = InspectHostFile(hostPath);
  if (kind == HostFileKind::Missing || kind == HostFileKind::Directory) return false;
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteHostFile(const std::string& hostPath, std::string_view bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

std::string HostWorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return ".";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

}  // namespace dos
