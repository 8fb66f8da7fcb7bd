// The file name rules: a name or pattern as typed becomes a full DOS path
// ("C:\DIR\NAME.EXT"), once, where it enters; below that, exact matches.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "console/error.h"

namespace console {

// The longest full path the rules allow.
inline constexpr std::size_t kMaxFullName = 129;

// The current directory of a drive in DOS form ("" at its root, "A\B").
using CurrentDirectoryOf = std::function<std::optional<std::string>(char drive)>;

// The rules on their own: drive (or `currentDrive`), the drive's current
// directory for a relative name, a to z upper-cased, "." and ".." resolved,
// each component cut to 8.3 (a dot before a ninth name character,
// extension characters after the third dropped), a trailing dot dropped.
// Answers None and the full path, or BadFileName: a character below 32
// or one of "+,:;<=>[]|, a second dot in a component, ".." above the root,
// a path beyond 129 characters. A name ending in a backslash keeps it (the
// last component is then empty).
ErrorNumber BuildFullName(std::string_view name, char currentDrive, const CurrentDirectoryOf& currentDirectory,
                  std::string& full);

// A name after the rules: the full DOS path, and the form the host is
// looked up by. For a relative name that form stays relative to the
// drive's current directory ("C:VORNARJ.CFG"), which the DOS view holds by
// its host names: a directory's aliases can change when a sibling comes or
// goes, so the current directory is never taken back through them.
struct FileName {
  std::string full;
  std::string located;
};

// The rules on the DOS view as it stands; fails with BadFileName.
FileName LocateFileName(std::string_view name, std::source_location where);

}  // namespace console
