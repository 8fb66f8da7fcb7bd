// Home directories from HOME and the user database.
#include "dos/home_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "dos/drives.h"
#include "dos/names.h"
#include "dos/typed_paths.h"

namespace dos {
namespace {

std::optional<std::string> HomeOf(const passwd* entry) {
  if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') return std::nullopt;
  return std::string(entry->pw_dir);
}

}  // namespace

std::optional<std::string> HomeDirectory(std::string_view user) {
  if (user.empty()) {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home);
    return HomeOf(getpwuid(getuid()));
  }
  if (std::optional<std::string> home = HomeOf(getpwnam(std::string(user).c_str()))) return home;
  return HomeOf(getpwnam(LowerAscii(user).c_str()));
}

}  // namespace dos

namespace dos {

std::optional<std::string> HomeExpanded(std::string_view typed) {
  if (typed.empty() || typed.front() != '~' || (typed.size() > 1 && !IsPathSeparator(typed[1]))) return std::nullopt;
  const std::optional<std::string> home = HomeDirectory({});
  std::optional<std::string> path = home ? DosPathOfHost(*home) : std::nullopt;
  if (!path) return std::nullopt;
  std::string_view rest = typed.substr(1);
  while (!rest.empty() && IsPathSeparator(rest.front())) rest.remove_prefix(1);
  if (!rest.empty() && path->back() != '\\') *path += '\\';
  *path += rest;
  return path;
}

}  // namespace dos
