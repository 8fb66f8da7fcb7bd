// The one resolver from paths as typed (or as the file name rules build
// them) to host paths, used by every operation and the command
// interpreter.
//
// A component that names an existing host entry whole, ignoring case, is
// that entry; where two entries differ only by case the exact spelling
// wins, then the upper-case one, then the lower-case one (these three are
// asked of the host, no directory read), else the first in sorted order.
// "." and ".." are resolved in the name, so ".." takes back a component
// that names nothing as well as one that does. Only a component that names
// nothing that way is cut to 8.3 (or kept as typed) and looked up as a
// DOS name (an alias among them); a last component that names nothing at
// all is a new name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/errors.h"
#include "dos/names.h"
#include "dos/typed_paths.h"

namespace dos {

// How a component that names no entry whole is taken.
enum class NewNames {
  ShortNames,  // cut to 8.3 by the file name rules, then looked up as a DOS name
  AsTyped,     // looked up as a DOS name as it is; a new name kept as typed
};

// What the last component is.
enum class Last {
  Name,     // an entry, or a new name
  Pattern,  // DOS wildcards (or a plain name) matched by find first/next
};

enum class ResolveError {
  None,
  NoDrive,           // the drive is not mapped
  MissingDirectory,  // a directory on the way is not there (or has wildcards)
  BadName,           // the file name rules refuse a component
  AboveRoot,         // ".." above the drive's root
};

struct HostLocation {
  char drive = 'C';
  std::string root;                     // the drive's host root
  std::vector<std::string> components;  // host names below the root
  bool lastExists = true;               // false: the last one is a new name
  std::string hostPath() const;
};

// The same place on the drive whose root holds it most closely
// ("C:\\HOME\\ALICE\\X" as "H:\\X"): the DOS path the program makes of
// an answer takes the shortest drive.
HostLocation OnClosestDrive(const HostLocation& location);

struct Resolution {
  ResolveError error = ResolveError::None;
  HostLocation location;  // for a pattern: the directory that holds it
  std::string pattern;    // Last::Pattern: the last component (cut), "" for none
  // MissingDirectory: the host names from the first component that is
  // missing on, below the location (as typed, or cut by the rules), so
  // that the path still names where it would be; NoDrive: those below the
  // drive's root. `missingDosNames` holds the same names in DOS form.
  std::vector<std::string> missing;
  std::vector<std::string> missingDosNames;
  // A pattern, or a path that names a directory and no entry in it ("C:",
  // "X"): its full name holds a backslash after the directory.
  bool directoryNamed = false;
  // With `dosNames` asked for: the DOS name of each component of the
  // location ("C:\" and these, joined by backslashes, is the DOS path),
  // empty where only a listing of its directory tells it (an alias).
  std::vector<std::string> dosNames;
  bool ok() const { return error == ResolveError::None; }
  // Fills the names left empty, reading directories where needed.
  void CompleteDosNames();
  // The fewest and the most characters the DOS path can have, before the
  // names left empty are known (exact once they are).
  std::pair<std::size_t, std::size_t> DosPathLength() const;
  // "C:\DIR\NAME", with every name completed; with a missing directory
  // (or drive), the missing names after what exists.
  std::string DosPath();
  // The full name the file name rules give: the DOS path, then a backslash
  // where a directory is named, and the pattern; and its fewest and most
  // characters before the names left empty are known.
  std::string FullName();
  std::pair<std::size_t, std::size_t> FullNameLength() const;
  // The host path, the missing components included; none for no drive, a
  // bad name or a path above the root.
  std::optional<std::string> HostPathWithMissing() const;
};

struct ResolveOptions {
  NewNames newNames = NewNames::ShortNames;
  Last last = Last::Name;
  bool dosNames = false;
};

// Resolves a typed path: at its drive (or the current one), from where it
// is rooted: the drive's current directory, its root, or for a leading
// slash without a drive the host root (the drive whose root it is). The
// file name rules (ShortNames) are checked on every component that names
// no entry, also past a missing directory, so that a bad name is reported
// before a missing path.
Resolution ResolvePath(const TypedPath& path, const ResolveOptions& options);
// The same for text as typed, taken apart here.
Resolution ResolvePath(std::string_view typed, const ResolveOptions& options);

// Where a path typed as a program's argument leads: components match
// whole host names or DOS names in any case; a new name is kept as typed,
// also below a directory that is missing. None for a drive that is not
// mapped or a ".." above the root.
struct TypedHostPath {
  std::string hostPath;
  bool exists = false;         // an entry has that path
  bool directoryMissing = false;
};
std::optional<TypedHostPath> LocateAsTyped(const TypedPath& path);

// Its host path, none where a directory is missing.
std::optional<std::string> HostPathAsTyped(const TypedPath& path);
std::optional<std::string> HostPathAsTyped(std::string_view typed);

// The entry of host directory `hostDir` (a host PATH entry) that `name`
// names, as a host path; none when there is none. Its exact, upper-case
// and lower-case spellings are asked of the host; only a small directory
// is read for any other case or a DOS name: directories searched for
// programs are large, and hold their programs under such names.
std::optional<std::string> FindHostEntry(const std::string& hostDir, std::string_view name);

// Makes `path` (as typed: relative or absolute, either slash, any case,
// long host names matched whole) the current directory of its drive; the
// process working directory follows when it is the current drive. Never
// changes the current drive. Answers None, or the DOS error
// (PathFileAccessError when access is refused, PathNotFound otherwise).
ErrorNumber ChangeDirectory(std::string_view path);

}  // namespace dos
