// Home directories from HOME and the user database.
#include "dos/home_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "dos/names.h"

namespace dos {
namespace {

std::optional<std::string> HomeOf(const passwd* entry) {
  // A lookup that finds no user arrives here as null, so results are passed in unchecked.
  if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') return std::nullopt;
  // Copied, as the next lookup may overwrite the entry's static storage.
  return std::string(entry->pw_dir);
}

}  // namespace

std::optional<std::string> HomeDirectory(std::string_view user) {
  if (user.empty()) {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home);
    return HomeOf(getpwuid(getuid()));
  }
  // An entry without an absolute home also falls through to the lower-case lookup.
  if (std::optional<std::string> home = HomeOf(getpwnam(std::string(user).c_str()))) return home;
  return HomeOf(getpwnam(LowerAscii(user).c_str()));
}

}  // namespace dos
