// Home directories from HOME and the user database.
#include "dos/home_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "dos/drives.h"
#include "dos/names.h"
#include "dos/typed_paths.h"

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

namespace dos {

namespace {

// Where the user's name ends: at the first separator, or the end.
std::size_t UserEnd(std::string_view typed) { return std::min(typed.find_first_of("\\/"), typed.size()); }

}  // namespace

bool NamesAHome(std::string_view typed, HomeUsers users) {
  if (typed.empty() || typed.front() != '~') return false;
  const std::string_view user = typed.substr(1, UserEnd(typed) - 1);
  if (user.empty()) return true;
  if (users == HomeUsers::Own) return false;
  const std::string_view number = user.substr(0, user.find('.'));
  return number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> HomeExpanded(std::string_view typed, HomeUsers users) {
  if (!NamesAHome(typed, users)) return std::nullopt;
  const std::size_t end = UserEnd(typed);
  const std::optional<std::string> home = HomeDirectory(typed.substr(1, end - 1));
  const std::optional<std::string> path = home ? DosPathOfHost(*home) : std::nullopt;
  if (!path) return std::nullopt;
  return BelowDosPath(*path, typed.substr(end));
}

}  // namespace dos
