// One read of a directory's names with a large buffer, matched against a
// few names at once.
#include "dos/entry_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "dos/host_paths.h"
#include "dos/names.h"

namespace dos {

namespace {

// Room for the names of the largest directory read whole in one read.
constexpr std::size_t kReadSize = 256 * 1024;

// How a host name ranks among those that fold to the same name: the exact
// spelling first, then as DOS names them.
std::tuple<int, int, std::string_view> Order(std::string_view hostName, std::string_view typed) {
  return {hostName == typed ? 0 : 1, static_cast<int>(RankInFold(hostName)), hostName};
}

}  // namespace

std::optional<std::vector<std::optional<std::string>>> FindHostEntries(const std::string& hostDir,
                                                                        const std::vector<std::string>& names,
                                                                        std::size_t largeNames) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<std::string> folded;
  for (const std::string& name : names) {
    bool complete = false;
    folded.push_back(FoldCase(HostNameToCp437(name, complete)));
  }
  std::vector<std::optional<std::string>> best(names.size());  // host names
  // One buffer for each thread, kept: no allocation for every directory.
  thread_local std::vector<char> buffer(kReadSize);
  bool failed = false;
  for (;;) {
    const ssize_t got = getdents64(fd, buffer.data(), std::min(buffer.size(), 2 * largeNames));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    // A large directory is not read whole for a few names: its caller
    // asks for their spellings instead.
    if (static_cast<std::size_t>(got) > largeNames) {
      failed = true;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += entry->d_reclen;
      const std::string_view hostName = entry->d_name;
      if (hostName == "." || hostName == "..") continue;
      bool complete = false;
      std::string upper;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (hostName.size() < folded[i].size()) continue;  // a CP437 form is never longer
        if (upper.empty()) {
          upper = FoldCase(HostNameToCp437(hostName, complete));
          if (!complete) break;
        }
        if (upper != folded[i]) continue;
        if (!best[i] || Order(hostName, names[i]) < Order(*best[i], names[i])) best[i] = std::string(hostName);
      }
    }
  }
  close(fd);
  if (failed) return std::nullopt;
  std::vector<std::optional<std::string>> found(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (best[i]) found[i] = JoinHost(hostDir, *best[i]);
  }
  return found;
}

}  // namespace dos
