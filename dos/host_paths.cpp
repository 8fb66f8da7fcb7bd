// Host path strings taken apart and put together; the rule for an entry's name.
#include "dos/host_paths.h"

namespace dos {

std::string JoinHost(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // An empty `dir` gets a slash too, so "" and "x" give "/x".
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string HostDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // Cutting before a slash at 0 would leave an empty string; "/a/b" gives "/a".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HostBaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A trailing slash leaves nothing after it: "a/b/" gives "".
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsEntryName(std::string_view name) {
  constexpr std::size_t kLongestEntryName = 255;
  // The explicit length 2 keeps the NUL in the searched set; a plain literal would end before it.
  return !name.empty() && name.size() <= kLongestEntryName &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && name != "." && name != "..";
}

}  // namespace dos
