// Resolving typed and DOS paths to host paths; changing directory.
#include "dos/resolver.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "dos/drives.h"
#include "dos/errors.h"
#include "dos/host_paths.h"
#include "dos/name_lookup.h"
#include "dos/names.h"
#include "dos/typed_paths.h"

namespace dos {

namespace {

bool IsDots(std::string_view part) { return part == "." || part == ".."; }

bool IsHostDirectory(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry `part` names in `hostDir`: whole, then by its DOS name (as
// typed, or cut to 8.3 first). `newName` gets the name a new entry would
// have. False with `bad` set where the rules refuse the name.
std::optional<std::string> FindComponent(const std::string& hostDir, const PathComponent& part, NewNames newNames,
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
  void Missing(std::string hostName, std::string dosName) {
    result.error = ResolveError::MissingDirectory;
    missing = 1;
    result.missing.assign(1, std::move(hostName));
    result.missingDosNames.assign(1, std::move(dosName));
  }
  // Past a missing directory, or a drive that is not mapped: what the
  // component would be called (`dosName`: its DosForm).
  void KeepMissing(const PathComponent& part, std::string dosName) {
    ++missing;
    result.missing.push_back(HostNameOf(part, dosName));
    result.missingDosNames.push_back(std::move(dosName));
  }
  void TakeBackMissing() {
    result.missing.pop_back();
    result.missingDosNames.pop_back();
    if (--missing == 0 && result.error == ResolveError::MissingDirectory) result.error = ResolveError::None;
  }
  // The DOS name a missing component stands for: the rules' cut where they
  // take it, as typed where they do not apply; none where they refuse it.
  std::optional<std::string> DosForm(const PathComponent& part) const {
    if (!checkRules()) return part.upper;
    std::string cut;
    if (CutToShortName(part.typed, cut)) return cut;
    return std::nullopt;
  }
  // The host name a component that names nothing stands for, from its
  // DosForm where the rules cut it.
  std::string HostNameOf(const PathComponent& part, const std::string& dosName) const {
    return Cp437ToHostName(checkRules() ? std::string_view(dosName) : std::string_view(part.typed));
  }
};

// What a step leaves: go on with the next component, or the walk is done
// (the pattern taken, or an error that ends it).
enum class Step { Next, Done };

// A host path typed from the host root where no drive has that root: the
// drive whose root holds its leading components most closely, and how
// many of them that root takes up; none where no drive holds it.
std::optional<std::pair<char, std::size_t>> DriveHoldingTyped(const TypedPath& path) {
  std::string host;
  std::size_t plain = 0;
  for (const PathComponent& part : path.Components()) {
    if (part.typed == "." || part.typed == "..") break;
    host += '/';
    host += Cp437ToHostName(part.typed);
    ++plain;
  }
  std::vector<std::string> below;
  const std::optional<char> drive = DriveHoldingHost(host.empty() ? "/" : host, below);
  if (!drive) return std::nullopt;
  return std::pair{*drive, plain - below.size()};
}

// The drive and where the walk starts: its root, or its current directory.
// Answers how many leading components the drive's root took up.
std::size_t StartWalk(const TypedPath& path, Resolution& result) {
  HostLocation& location = result.location;
  location.drive = path.Drive().value_or(CurrentDrive());
  std::size_t taken = 0;
  // "/usr/bin" as a Linux user types it is the host's, whichever drive is
  // current: it starts at the drive whose root is the host root, where
  // there is one, else at the drive whose root holds it; a path no drive
  // holds starts at the current drive's root, as "\\X" does on DOS.
  if (path.Root() == Rooted::HostRoot) {
    if (const std::optional<char> hostRoot = HostRootDrive()) {
      location.drive = *hostRoot;
    } else if (const auto holding = DriveHoldingTyped(path)) {
      location.drive = holding->first;
      taken = holding->second;
    }
  }
  if (const std::optional<std::string> root = DriveRoot(location.drive)) {
    location.root = *root;
  } else {
    result.error = ResolveError::NoDrive;
  }
  if (path.Root() == Rooted::Here) location.components = CurrentHostComponents(location.drive);
  return taken;
}

// A last component that is a pattern of wildcards, or "." or "..":
// matched by find first/next, cut by the rules where they apply.
Step TakeWildcardPattern(Walk& walk, const PathComponent& part) {
  if (!walk.checkRules()) {
    walk.result.pattern = part.upper;
  } else if (!CutToShortName(part.typed, walk.result.pattern)) {
    walk.result.error = ResolveError::BadName;
  }
  return Step::Done;
}

// "." stays; ".." takes back the component before it.
Step TakeDots(Walk& walk, const PathComponent& part) {
  if (part.typed == ".") return Step::Next;
  if (walk.missing > 0) {
    walk.TakeBackMissing();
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
Step CheckPastMissing(Walk& walk, const PathComponent& part) {
  std::optional<std::string> dosName = walk.DosForm(part);
  if (!dosName) {
    walk.result.error = ResolveError::BadName;
    return Step::Done;
  }
  if (walk.missing > 0 || walk.result.error == ResolveError::NoDrive) walk.KeepMissing(part, std::move(*dosName));
  return Step::Next;
}

// A plain last name as a pattern is the entry it names; find first/next
// then finds it by its DOS name.
void TakeNamedPattern(Walk& walk, const std::string& hostDir, const std::optional<std::string>& found,
                      const PathComponent& part) {
  std::string& pattern = walk.result.pattern;
  if (found) {
    pattern = DosNameOf(hostDir, *found).view();
  } else if (!walk.checkRules() || !CutToShortName(part.typed, pattern)) {
    pattern = part.upper;
  }
}

// A component looked up in the directory reached so far: an entry, a new
// last name, or a directory that is missing.
Step LookUp(Walk& walk, const PathComponent& part, bool last) {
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
      // By the entry's own DOS name, which names it again as the path is
      // taken again (the rules' cut of a name found by the code page's
      // case pairs would keep the other case).
      std::string dosName(DosNameOf(hostDir, file).view());
      walk.Missing(std::move(file), std::move(dosName));
    }
  } else if (mayBeNew) {
    location.components.push_back(newName);
    location.lastExists = false;
  } else {
    // FindComponent gave the name a new entry would have.
    walk.Missing(std::move(newName), walk.DosForm(part).value_or(part.upper));
  }
  return Step::Next;
}

Step TakeComponent(Walk& walk, const PathComponent& part, bool last) {
  const bool isPattern = last && walk.patternGiven;
  if (isPattern && (part.wildcard || IsDots(part.typed))) return TakeWildcardPattern(walk, part);
  if (IsDots(part.typed)) return TakeDots(walk, part);
  if (!walk.result.ok()) return CheckPastMissing(walk, part);
  if (!last && part.wildcard) {
    // Wildcards name no directory; the rules still hold for the name. A
    // cut that drops them (past the third character of the extension)
    // leaves a plain name, looked up as DOS looks it up.
    std::optional<std::string> dosName = walk.DosForm(part);
    if (!dosName) {
      walk.result.error = ResolveError::BadName;
      return Step::Done;
    }
    if (!walk.checkRules() || HasWildcard(*dosName)) {
      walk.Missing(walk.HostNameOf(part, *dosName), std::move(*dosName));
      return Step::Next;
    }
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
  bool first = true;
  for (const std::vector<std::string>* names : {&dosNames, &missingDosNames}) {
    for (const std::string& name : *names) {
      if (!first) path += '\\';
      path += name;
      first = false;
    }
  }
  return path;
}

std::pair<std::size_t, std::size_t> Resolution::FullNameLength() const {
  const std::size_t tail = (directoryNamed && !dosNames.empty() ? 1 : 0) + pattern.size();
  const auto [least, most] = DosPathLength();
  return {least + tail, most + tail};
}

std::string Resolution::FullName() {
  std::string full = DosPath();
  if (directoryNamed && full.back() != '\\') full += '\\';
  return full + pattern;
}

Resolution ResolvePath(const TypedPath& path, const ResolveOptions& options) {
  Resolution result;
  result.directoryNamed = options.last == Last::Pattern || path.NamesNoEntry();
  const std::size_t taken = StartWalk(path, result);
  Walk walk{options, result, options.last == Last::Pattern && !path.NamesNoEntry()};
  const std::vector<PathComponent>& components = path.Components();
  for (std::size_t i = taken; i < components.size(); ++i) {
    if (TakeComponent(walk, components[i], i + 1 == components.size()) == Step::Done) break;
  }
  if (options.dosNames && (result.ok() || result.error == ResolveError::MissingDirectory)) FillDosNames(result);
  return result;
}

Resolution ResolvePath(std::string_view typed, const ResolveOptions& options) {
  return ResolvePath(TypedPath(typed), options);
}

std::optional<TypedHostPath> LocateAsTyped(const TypedPath& path) {
  const Resolution resolved = ResolvePath(path, {NewNames::AsTyped, Last::Name, false});
  std::optional<std::string> hostPath = resolved.HostPathWithMissing();
  if (!hostPath) return std::nullopt;
  return TypedHostPath{std::move(*hostPath), resolved.ok() && resolved.location.lastExists, !resolved.ok()};
}

std::optional<std::string> HostPathAsTyped(const TypedPath& path) {
  std::optional<TypedHostPath> located = LocateAsTyped(path);
  if (!located || located->directoryMissing) return std::nullopt;
  return std::move(located->hostPath);
}

std::optional<std::string> HostPathAsTyped(std::string_view typed) { return HostPathAsTyped(TypedPath(typed)); }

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
