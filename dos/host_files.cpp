// Host files outside the DOS view: what a path names, the bytes of a batch
// file, a file written whole (the menu program's last directory, for its
// shell), the working directory.
#include "dos/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool OnlyUserCanWrite(const std::string& hostPath) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) return false;
  static const uid_t user = geteuid();  // who we are does not change while we run
  return (info.st_uid == user || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
  // Never through a link, never a file of another user or anything but a
  // plain file: the name may lie in a directory that others can write.
  // Cut only once it is known to be ours.
  const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  struct stat info {};
  bool written = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && ftruncate(fd, 0) == 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) written = false;
    done += count > 0 ? static_cast<std::size_t>(count) : 0;
  }
  return close(fd) == 0 && written;
}

std::string HostWorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return ".";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

}  // namespace dos
