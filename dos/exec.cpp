// Host files as the command interpreter needs them: what a path names, a
// name looked up in a host directory ignoring case (the PATH entries are
// host directories), the bytes of a batch file, the working directory.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

#include <dirent.h>

#include "dos/dos.h"

namespace dos {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

HostFileKind InspectHostFile(const std::string& hostPath) {
  struct stat info {};
  if (hostPath.empty() || stat(hostPath.c_str(), &info) != 0) return HostFileKind::Missing;
  if (S_ISDIR(info.st_mode)) return HostFileKind::Directory;
  if (!S_ISREG(info.st_mode)) return HostFileKind::Missing;
  return access(hostPath.c_str(), X_OK) == 0 ? HostFileKind::Executable : HostFileKind::File;
}

std::optional<std::string> FindHostEntry(const std::string& hostDir, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const std::string exact = JoinHost(hostDir, name);
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0) return exact;
  DIR* dir = opendir(hostDir.empty() ? "." : hostDir.c_str());
  if (!dir) return std::nullopt;
  // The alphabetically first of several names that differ only in case,
  // so that the answer does not depend on the order readdir gives.
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (SameIgnoringCase(entryName, name) && (!found || entryName < *found)) found = std::string(entryName);
  }
  closedir(dir);
  if (!found) return std::nullopt;
  return JoinHost(hostDir, *found);
}

bool ReadHostFile(const std::string& hostPath, std::string& bytes) {
  const HostFileKind kind = InspectHostFile(hostPath);
  if (kind == HostFileKind::Missing || kind == HostFileKind::Directory) return false;
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string HostWorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return ".";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

}  // namespace dos
