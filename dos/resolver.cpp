// Resolving typed and DOS paths to host paths; changing directory.
#include "dos/resolver.h"

#include <sys/stat.h>

#include <cerrno>

#include "dos/drives.h"
#include "dos/errors.h"
#include "dos/host_paths.h"
#include "dos/name_lookup.h"
#include "dos/names.h"
#include "dos/typed_paths.h"

namespace dos {

namespace {

// A typed path taken apart once, where it enters: the drive, whether it
// starts at the root, and its components, each as typed and upper-cased.
// Below this, the upper-cased form is never made again.
struct TypedComponent {
  std::string_view typed;
  std::string upper;
};

struct ParsedPath {
  std::optional<char> drive;  // upper-cased; none: the current drive
  bool fromRoot = false;
  bool fromHostRoot = false;  // no drive and a leading slash: a host path
  bool endsInSeparator = false;  // also where nothing follows the drive
  std::vector<TypedComponent> components;
};

ParsedPath ParseTyped(std::string_view typed) {
  ParsedPath parsed;
  if (HasDrivePrefix(typed)) {
    parsed.drive = UpperAscii(typed.front());
    typed.remove_prefix(2);
  }
  parsed.fromRoot = !typed.empty() && IsPathSeparator(typed.front());
  parsed.fromHostRoot = !parsed.drive && !typed.empty() && typed.front() == '/';
  parsed.endsInSeparator = typed.empty() || IsPathSeparator(typed.back());
  std::size_t start = 0;
  for (std::size_t i = 0; i <= typed.size(); ++i) {
    if (i == typed.size() || IsPathSeparator(typed[i])) {
      if (i > start) {
        const std::string_view part = typed.substr(start, i - start);
        parsed.components.push_back({part, UpperAscii(part)});
      }
      start = i + 1;
    }
  }
  return parsed;
}

bool IsDots(std::string_view part) { return part == "." || part == ".."; }

bool IsHostDirectory(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry `part` names in `hostDir`: whole, then by its DOS name (as
// typed, or cut to 8.3 first). `newName` gets the name a new entry would
// have. False with `bad` set where the rules refuse the name.
std::optional<std::string> FindComponent(const std::string& hostDir, const TypedComponent& part, NewNames newNames,
                                         std::string& newName, bool& bad) {
  bad = false;
  if (std::optional<std::string> whole = FindWholeName(hostDir, part.typed, part.upper)) return whole;
  std::string dosName;
  if (newNames == NewNames::ShortNames) {
    if (!CutToShortName(part.typed, dosName)) {
      bad = true;
      return std::nullopt;
    }
    newName = Cp437ToHostName(dosName);
    if (dosName != part.upper) {
      if (std::optional<std::string> whole = FindWholeName(hostDir, dosName, dosName)) return whole;
    }
  } else {
    dosName = part.upper;
    newName = Cp437ToHostName(part.typed);
  }
  // Own DOS names are the entries' names upper-cased, found whole above;
  // what is left is an alias.
  if (dosName.find('~') != std::string::npos && IsValidShortName(dosName)) return FindByDosName(hostDir, dosName);
  return std::nullopt;
}

// The walk through a parsed path's components, one step each.
struct Walk {
  const ResolveOptions& options;
  Resolution& result;
  // A pattern ends the path unless the path ends in a separator.
  bool patternGiven = false;
  // Components since the first that is missing (it included): a ".." takes
  // one of them back before any that was found, since "." and ".." are
  // resolved in the name, not on the host.
  std::size_t missing = 0;

  bool checkRules() const { return options.newNames == NewNames::ShortNames; }
  HostLocation& location() { return result.location; }
  // `hostName` is the first component that is missing.
  void Missing(std::string hostName) {
    result.error = ResolveError::MissingDirectory;
    missing = 1;
    result.missing.assign(1, std::move(hostName));
  }
  // The host name a component that names nothing stands for.
  std::string NewHostName(const TypedComponent& part) const {
    std::string cut;
    if (checkRules() && CutToShortName(part.typed, cut)) return Cp437ToHostName(cut);
    return Cp437ToHostName(part.typed);
  }
};

// What a step leaves: go on with the next component, or the walk is done
// (the pattern taken, or an error that ends it).
enum class Step { Next, Done };

// The drive and where the walk starts: its root, or its current directory.
void StartWalk(const ParsedPath& parsed, Resolution& result) {
  HostLocation& location = result.location;
  location.drive = parsed.drive.value_or(CurrentDrive());
  // "/usr/bin" as a Linux user types it is the host's, whichever drive is
  // current: it starts at the drive whose root is the host root, where
  // there is one ("\\X" is the current drive's root, as on DOS).
  if (parsed.fromHostRoot) {
    if (const std::optional<char> hostRoot = HostRootDrive()) location.drive = *hostRoot;
  }
  if (const std::optional<std::string> root = DriveRoot(location.drive)) {
    location.root = *root;
  } else {
    result.error = ResolveError::NoDrive;
  }
  if (!parsed.fromRoot) location.components = CurrentHostComponents(location.drive);
}

// A last component that is a pattern of wildcards, or "." or "..":
// matched by find first/next, cut by the rules where they apply.
Step TakeWildcardPattern(Walk& walk, const TypedComponent& part) {
  if (!walk.checkRules()) {
    walk.result.pattern = part.upper;
  } else if (!CutToShortName(part.typed, walk.result.pattern)) {
    walk.result.error = ResolveError::BadName;
  }
  return Step::Done;
}

// "." stays; ".." takes back the component before it.
Step TakeDots(Walk& walk, const TypedComponent& part) {
  if (part.typed == ".") return Step::Next;
  if (walk.missing > 0) {
    walk.result.missing.pop_back();
    if (--walk.missing == 0) walk.result.error = ResolveError::None;
    return Step::Next;
  }
  std::vector<std::string>& components = walk.location().components;
  if (components.empty()) {
    walk.result.error = ResolveError::AboveRoot;
    return Step::Done;
  }
  components.pop_back();
  return Step::Next;
}

// Past a missing directory (or drive) only the rules are left to check.
Step CheckPastMissing(Walk& walk, const TypedComponent& part) {
  std::string cut;
  if (walk.checkRules() && !CutToShortName(part.typed, cut)) {
    walk.result.error = ResolveError::BadName;
    return Step::Done;
  }
  if (walk.missing > 0) {
    ++walk.missing;
    walk.result.missing.push_back(walk.NewHostName(part));
  }
  return Step::Next;
}

// A plain last name as a pattern is the entry it names; find first/next
// then finds it by its DOS name.
void TakeNamedPattern(Walk& walk, const std::string& hostDir, const std::optional<std::string>& found,
                      const TypedComponent& part) {
  std::string& pattern = walk.result.pattern;
  if (found) {
    pattern = DosNameOf(hostDir, *found).view();
  } else if (!walk.checkRules() || !CutToShortName(part.typed, pattern)) {
    pattern = part.upper;
  }
}

// A component looked up in the directory reached so far: an entry, a new
// last name, or a directory that is missing.
Step LookUp(Walk& walk, const TypedComponent& part, bool last) {
  HostLocation& location = walk.location();
  const std::string hostDir = location.hostPath();
  std::string newName;
  bool bad = false;
  const std::optional<std::string> found = FindComponent(hostDir, part, walk.options.newNames, newName, bad);
  if (bad) {
    walk.result.error = ResolveError::BadName;
    return Step::Done;
  }
  if (last && walk.patternGiven) {
    TakeNamedPattern(walk, hostDir, found, part);
    return Step::Done;
  }
  const bool mayBeNew = last && walk.options.last == Last::Name;
  if (found) {
    location.components.push_back(*found);
    if (!mayBeNew && !IsHostDirectory(location.hostPath())) {
      // A file on the way is no directory: missing as a directory.
      std::string file = std::move(location.components.back());
      location.components.pop_back();
      walk.Missing(std::move(file));
    }
  } else if (mayBeNew) {
    location.components.push_back(newName);
    location.lastExists = false;
  } else {
    walk.Missing(newName.empty() ? walk.NewHostName(part) : newName);
  }
  return Step::Next;
}

Step TakeComponent(Walk& walk, const TypedComponent& part, bool last) {
  const bool isPattern = last && walk.patternGiven;
  if (isPattern && (HasWildcard(part.typed) || IsDots(part.typed))) return TakeWildcardPattern(walk, part);
  if (IsDots(part.typed)) return TakeDots(walk, part);
  if (!walk.result.ok()) return CheckPastMissing(walk, part);
  if (!last && HasWildcard(part.typed)) {
    walk.Missing(walk.NewHostName(part));
    return Step::Next;
  }
  return LookUp(walk, part, last);
}

// The DOS name of each component that is known without a listing; a new
// last name is its own, upper-cased.
void FillDosNames(Resolution& result) {
  const HostLocation& location = result.location;
  std::string hostDir = location.root;
  for (std::size_t i = 0; i < location.components.size(); ++i) {
    const std::string& part = location.components[i];
    const bool isNew = i + 1 == location.components.size() && !location.lastExists;
    std::string dosName;
    if (isNew) {
      bool complete = false;
      dosName = UpperAscii(HostNameToCp437(part, complete));
    } else if (const std::optional<ShortName> known = DosNameWithoutListing(hostDir, part)) {
      dosName = known->view();
    }
    result.dosNames.push_back(std::move(dosName));
    hostDir = JoinHost(hostDir, part);
  }
}

}  // namespace

std::string HostLocation::hostPath() const { return HostPathOf(root, components); }

HostLocation OnClosestDrive(const HostLocation& location) {
  HostLocation closest = location;
  std::vector<std::string> components;
  if (const std::optional<char> drive = DriveHoldingHost(location.hostPath(), components)) {
    closest.drive = *drive;
    closest.root = *DriveRoot(*drive);
    closest.components = std::move(components);
  }
  return closest;
}

void Resolution::CompleteDosNames() {
  std::string hostDir = location.root;
  for (std::size_t i = 0; i < dosNames.size(); ++i) {
    const std::string& part = location.components[i];
    if (dosNames[i].empty()) dosNames[i] = DosNameOf(hostDir, part).view();
    hostDir = JoinHost(hostDir, part);
  }
}

std::pair<std::size_t, std::size_t> Resolution::DosPathLength() const {
  // "C:\" and a backslash between two names.
  std::size_t least = 3 + (dosNames.empty() ? 0 : dosNames.size() - 1);
  std::size_t most = least;
  for (const std::string& name : dosNames) {
    least += name.empty() ? 1 : name.size();
    most += name.empty() ? kLongestShortName : name.size();
  }
  return {least, most};
}

std::optional<std::string> Resolution::HostPathWithMissing() const {
  if (error != ResolveError::None && error != ResolveError::MissingDirectory) return std::nullopt;
  std::string path = location.hostPath();
  for (const std::string& part : missing) path = JoinHost(path, part);
  return path;
}

std::string Resolution::DosPath() {
  CompleteDosNames();
  std::string path{location.drive};
  path += ":\\";
  for (std::size_t i = 0; i < dosNames.size(); ++i) {
    if (i > 0) path += '\\';
    path += dosNames[i];
  }
  return path;
}

Resolution ResolvePath(std::string_view typed, const ResolveOptions& options) {
  const ParsedPath parsed = ParseTyped(typed);
  Resolution result;
  StartWalk(parsed, result);
  Walk walk{options, result, options.last == Last::Pattern && !parsed.endsInSeparator};
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    if (TakeComponent(walk, parsed.components[i], i + 1 == parsed.components.size()) == Step::Done) break;
  }
  if (options.dosNames && result.ok()) FillDosNames(result);
  return result;
}

std::optional<std::string> HostPathAsTyped(std::string_view typed) {
  const Resolution resolved = ResolvePath(typed, {NewNames::AsTyped, Last::Name, false});
  if (!resolved.ok()) return std::nullopt;
  return resolved.location.hostPath();
}

std::optional<std::string> FindHostEntry(const std::string& hostDir, std::string_view name) {
  std::optional<std::string> found = FindCommonSpelling(hostDir, name);
  if (!found) found = FindInSmallDirectory(hostDir, name);
  if (!found) return std::nullopt;
  return JoinHost(hostDir, *found);
}

ErrorNumber ChangeDirectory(std::string_view path) {
  if (path.empty()) return ErrorFromErrno(Operation::ChangeDir, ENOENT);
  const Resolution resolved = ResolvePath(path, {});
  if (!resolved.ok() || !resolved.location.lastExists) return ErrorFromErrno(Operation::ChangeDir, ENOENT);
  const HostLocation& location = resolved.location;
  struct stat info {};
  if (stat(location.hostPath().c_str(), &info) != 0) return ErrorFromErrno(Operation::ChangeDir, errno);
  if (!S_ISDIR(info.st_mode)) return ErrorFromErrno(Operation::ChangeDir, ENOTDIR);
  return ErrorFromErrno(Operation::ChangeDir, SetCurrentHostComponents(location.drive, location.components));
}

}  // namespace dos
