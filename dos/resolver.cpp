// Resolving typed and DOS paths to host paths; changing directory.
#include "dos/resolver.h"

#include <sys/stat.h>

#include <cerrno>

#include "dos/directory.h"
#include "dos/drives.h"
#include "dos/errors.h"
#include "dos/names.h"
#include "dos/typed_paths.h"

namespace dos {

namespace {

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsPathSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool IsHostDirectory(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry `part` names in `hostDir`: whole, then by its DOS name (as
// typed, or cut to 8.3 first). `newName` gets the name a new entry would
// have. False with `bad` set where the rules refuse the name.
std::optional<std::string> FindComponent(const std::string& hostDir, std::string_view part, NewNames newNames,
                                         std::string& newName, bool& bad) {
  bad = false;
  if (std::optional<std::string> whole = FindWholeName(hostDir, part)) return whole;
  std::string dosName;
  if (newNames == NewNames::ShortNames) {
    if (!CutToShortName(part, dosName)) {
      bad = true;
      return std::nullopt;
    }
    newName = Cp437ToHostName(dosName);
    if (dosName != UpperAscii(part)) {
      if (std::optional<std::string> whole = FindWholeName(hostDir, dosName)) return whole;
    }
  } else {
    dosName = UpperAscii(part);
    newName = Cp437ToHostName(part);
  }
  // Own DOS names are the entries' names upper-cased, found whole above;
  // what is left is an alias.
  if (dosName.find('~') != std::string::npos && IsValidShortName(dosName)) return FindByDosName(hostDir, dosName);
  return std::nullopt;
}

}  // namespace

std::string HostLocation::hostPath() const { return HostPathOf(root, components); }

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
  Resolution result;
  HostLocation& location = result.location;
  location.drive = CurrentDrive();
  if (HasDrivePrefix(typed)) {
    location.drive = UpperAscii(typed.front());
    typed.remove_prefix(2);
  }
  const std::optional<std::string> root = DriveRoot(location.drive);
  if (root) {
    location.root = *root;
  } else {
    result.error = ResolveError::NoDrive;
  }
  if (typed.empty() || !IsPathSeparator(typed.front())) location.components = CurrentHostComponents(location.drive);

  const std::vector<std::string_view> parts = SplitComponents(typed);
  const bool checkRules = options.newNames == NewNames::ShortNames;
  // A pattern ends the path unless the path ends in a separator.
  const bool patternGiven = options.last == Last::Pattern && !typed.empty() && !IsPathSeparator(typed.back());
  std::string scratch;
  // Components since the first that is missing (it included): a ".." takes
  // one of them back before any that was found, since "." and ".." are
  // resolved in the name, not on the host.
  std::size_t missing = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const bool last = i + 1 == parts.size();
    const bool isPattern = last && patternGiven;
    const bool mayBeNew = last && options.last == Last::Name;
    if (isPattern && (HasWildcard(part) || part == "." || part == "..")) {
      if (checkRules && !CutToShortName(part, result.pattern)) {
        result.error = ResolveError::BadName;
        return result;
      }
      if (!checkRules) result.pattern = UpperAscii(part);
      break;
    }
    if (part == ".") continue;
    if (part == "..") {
      if (missing > 0) {
        if (--missing == 0) result.error = ResolveError::None;
        continue;
      }
      if (location.components.empty()) {
        result.error = ResolveError::AboveRoot;
        return result;
      }
      location.components.pop_back();
      continue;
    }
    if (!result.ok()) {
      // Past a missing directory only the rules are left to check.
      if (checkRules && !CutToShortName(part, scratch)) result.error = ResolveError::BadName;
      if (result.error == ResolveError::BadName) return result;
      if (missing > 0) ++missing;
      continue;
    }
    if (!last && HasWildcard(part)) {
      result.error = ResolveError::MissingDirectory;
      missing = 1;
      continue;
    }
    const std::string hostDir = location.hostPath();
    std::string newName;
    bool bad = false;
    const std::optional<std::string> found = FindComponent(hostDir, part, options.newNames, newName, bad);
    if (bad) {
      result.error = ResolveError::BadName;
      return result;
    }
    if (isPattern) {
      // A plain name is the entry it names; find first/next then finds it
      // by its DOS name.
      if (found) {
        result.pattern = DosNameOf(hostDir, *found).view();
      } else if (!checkRules || !CutToShortName(part, result.pattern)) {
        result.pattern = UpperAscii(part);
      }
      break;
    }
    if (found) {
      location.components.push_back(*found);
      if (!mayBeNew && !IsHostDirectory(location.hostPath())) {
        // A file on the way is no directory: missing as a directory.
        location.components.pop_back();
        result.error = ResolveError::MissingDirectory;
        missing = 1;
      }
    } else if (mayBeNew) {
      location.components.push_back(newName);
      location.lastExists = false;
    } else {
      result.error = ResolveError::MissingDirectory;
      missing = 1;
    }
  }
  if (options.last == Last::Pattern && !result.ok()) return result;
  if (options.dosNames && result.ok()) {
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
  return result;
}

std::optional<std::string> HostPath(std::string_view fullDosPath) {
  const Resolution resolved = ResolvePath(fullDosPath, {});
  if (!resolved.ok()) return std::nullopt;
  return resolved.location.hostPath();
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
