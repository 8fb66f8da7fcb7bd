// The kernel's protected_symlinks and protected_regular rules, applied by
// hand where a link is resolved by hand.
#include "dos/protected_links.h"

#include <unistd.h>

#include <cerrno>

#include "dos/host_paths.h"

namespace dos {

namespace {

// As the host resolves names: a longer chain of links is a loop.
constexpr int kMaxLinks = 40;

// Whether `owner`'s entry in the directory of `path` belongs to a stranger
// there: the directory is sticky and anyone may write it, and the entry is
// neither this user's nor the directory owner's. A directory that cannot
// be looked at protects nothing: the open that follows fails anyway.
bool StrangerInSharedDirectory(const std::string& path, uid_t owner) {
  struct stat directory {};
  if (stat(HostDirectoryOf(path).c_str(), &directory) != 0) return false;
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return shared && owner != geteuid() && owner != directory.st_uid;
}

}  // namespace

int FollowLinksAsKernel(std::string path, std::string& target) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = path;
      return 0;
    }
    if (StrangerInSharedDirectory(path, info.st_uid)) return EACCES;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    link.resize(static_cast<std::size_t>(length));
    path = !link.empty() && link.front() == '/' ? link : JoinHost(HostDirectoryOf(path), link);
  }
  return ELOOP;
}

bool ProtectedFromWriting(const std::string& path, const struct stat& file) {
  return S_ISREG(file.st_mode) && StrangerInSharedDirectory(path, file.st_uid);
}

}  // namespace dos
