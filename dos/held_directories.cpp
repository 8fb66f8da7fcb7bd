// Held directories: a descriptor, and the path the kernel keeps for it.
#include "dos/held_directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

int HoldHostDirectory(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

void ReleaseHostDirectory(int held) {
  if (held >= 0) close(held);
}

namespace {

// Whether `path` names the held directory itself, not a link's target or
// another directory that took its name.
bool Names(int held, const std::string& path) {
  struct stat mine {}, named {};
  return !path.empty() && path.front() == '/' && fstat(held, &mine) == 0 && mine.st_nlink > 0 &&
         lstat(path.c_str(), &named) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
}

}  // namespace

std::optional<std::string> PathOfHeldDirectory(int held, const std::string& lastPath) {
  // The kernel keeps the directory's present path with the descriptor.
  const std::string link = "/proc/self/fd/" + std::to_string(held);
  std::string path(4096, '\0');
  for (;;) {
    const ssize_t length = readlink(link.c_str(), path.data(), path.size());
    if (length < 0) return Names(held, lastPath) ? std::optional<std::string>(lastPath) : std::nullopt;
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      break;
    }
    path.resize(path.size() * 2);
  }
  // Checked against the descriptor: a removed directory's path says so
  // only in its text.
  if (!Names(held, path)) return std::nullopt;
  return path;
}

}  // namespace dos
