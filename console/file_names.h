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

// A name after the rules, resolved: a component that names an existing
// entry whole (any case, long names too) is that entry; the rules cut
// only what names nothing yet. `full` is the DOS path ("C:\DIR\NAME.EXT",
// each existing component by its DOS name), `host` the host path, none
// where a directory on the way is missing (the operation then fails with
// its own error). A relative name is resolved below the current
// directory's host names: a directory's alias is never taken back.
struct FileName {
  std::string full;
  std::optional<std::string> host;
};

// Fails with BadFileName where the rules refuse a component that names
// nothing, a ".." goes above the root, or the full path is too long.
FileName LocateFileName(std::string_view name, std::source_location where);

// The same name for an operation on the file itself, which needs its host
// path and drive but not its DOS path: checked as LocateFileName checks
// it, without reading a directory for an alias where the length is
// settled without it.
struct HostFileName {
  char drive = 'C';
  std::optional<std::string> host;
};
HostFileName LocateHostFile(std::string_view name, std::source_location where);

// A search pattern after the same rules: the directory that holds it (none
// where it is missing) and the last component as find first/next takes it
// (a plain name that names an entry becomes that entry's DOS name; empty
// when the name ends in a separator).
struct FilePattern {
  std::string full;
  std::optional<std::string> directory;  // host path
  bool atRoot = false;                   // the directory is its drive's root
  std::string pattern;
};
FilePattern LocateFilePattern(std::string_view name, std::source_location where);

}  // namespace console
