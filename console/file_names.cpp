// The file name rules.
#include "console/file_names.h"

#include <vector>

#include "console/error.h"
#include "dos/dos.h"
#include "dos/names.h"
#include "dos/resolver.h"
#include "terminal/cp437.h"

namespace console {

namespace {

// Appends the components of `path` to `stack`, resolving "." and "..".
bool AddComponents(std::string_view path, std::vector<std::string>& stack) {
  std::size_t start = 0;
  std::string shortened;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !dos::IsPathSeparator(path[i])) continue;
    const std::string_view component = path.substr(start, i - start);
    start = i + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (stack.empty()) return false;
      stack.pop_back();
      continue;
    }
    if (!dos::CutToShortName(component, shortened)) return false;
    stack.push_back(shortened);
  }
  return true;
}

}  // namespace

ErrorNumber BuildFullName(std::string_view name, char currentDrive, const CurrentDirectoryOf& currentDirectory,
                  std::string& full) {
  char drive = currentDrive;
  std::string_view rest = name;
  if (dos::HasDrivePrefix(rest)) {
    drive = terminal::UpperAscii(rest[0]);
    rest.remove_prefix(2);
  }

  std::vector<std::string> stack;
  if (rest.empty() || !dos::IsPathSeparator(rest.front())) {
    const std::optional<std::string> directory = currentDirectory(drive);
    if (directory && !AddComponents(*directory, stack)) return ErrorNumber::BadFileName;
  }
  if (!AddComponents(rest, stack)) return ErrorNumber::BadFileName;

  full.assign(1, drive);
  full += ':';
  for (const std::string& component : stack) full += "\\" + component;
  const bool endsInSeparator = rest.empty() || dos::IsPathSeparator(rest.back());
  if (stack.empty() || endsInSeparator) full += '\\';
  if (full.size() > kMaxFullName) return ErrorNumber::BadFileName;
  return ErrorNumber::None;
}

namespace {

// The DOS path of a name whose directory is missing, for the failure that
// follows: the rules' own form where they take it.
std::string UnresolvedFullName(std::string_view name) {
  std::string full;
  if (BuildFullName(name, dos::CurrentDrive(), dos::CurrentDirectory, full) != ErrorNumber::None) {
    full = dos::UpperAscii(name);
  }
  return full;
}

// The resolution, or the failure the rules give.
dos::Resolution Resolve(std::string_view name, dos::Last last, std::source_location where) {
  dos::Resolution resolved = dos::ResolvePath(name, {dos::NewNames::ShortNames, last, true});
  if (resolved.error == dos::ResolveError::BadName || resolved.error == dos::ResolveError::AboveRoot) {
    Fail(ErrorNumber::BadFileName, where);
  }
  return resolved;
}

// Past its drive, empty or ending in a separator: "C:", "X\" name a
// directory and no entry in it.
bool HasNoLastComponent(std::string_view name) {
  if (dos::HasDrivePrefix(name)) name.remove_prefix(2);
  return name.empty() || dos::IsPathSeparator(name.back());
}

// The resolution, checked for length; with `wantFull` also its DOS path.
// A DOS name that only a listing tells (an alias) is looked up only where
// the path is wanted or its length is near the limit.
struct Located {
  dos::Resolution resolved;
  std::string full;
};

Located Locate(std::string_view name, dos::Last last, bool wantFull, std::source_location where) {
  Located located{Resolve(name, last, where), {}};
  dos::Resolution& resolved = located.resolved;
  if (!resolved.ok()) {
    if (wantFull) located.full = UnresolvedFullName(name);
    return located;
  }
  // After the directory: a backslash unless it ends in one (the root), and
  // the pattern.
  const bool separator = last == dos::Last::Pattern || HasNoLastComponent(name);
  const std::size_t tail = (separator && !resolved.dosNames.empty() ? 1 : 0) + resolved.pattern.size();
  const auto [least, most] = resolved.DosPathLength();
  if (least + tail > kMaxFullName) Fail(ErrorNumber::BadFileName, where);
  if (!wantFull && most + tail <= kMaxFullName) return located;
  located.full = resolved.DosPath();
  if (separator && located.full.back() != '\\') located.full += '\\';
  located.full += resolved.pattern;
  if (located.full.size() > kMaxFullName) Fail(ErrorNumber::BadFileName, where);
  return located;
}

}  // namespace

FileName LocateFileName(std::string_view name, std::source_location where) {
  Located located = Locate(name, dos::Last::Name, true, where);
  FileName result{std::move(located.full), std::nullopt};
  if (located.resolved.ok()) result.host = located.resolved.location.hostPath();
  return result;
}

HostFileName LocateHostFile(std::string_view name, std::source_location where) {
  const Located located = Locate(name, dos::Last::Name, false, where);
  HostFileName result{located.resolved.location.drive, std::nullopt};
  if (located.resolved.ok()) result.host = located.resolved.location.hostPath();
  return result;
}

FilePattern LocateFilePattern(std::string_view name, std::source_location where) {
  Located located = Locate(name, dos::Last::Pattern, true, where);
  FilePattern result;
  result.full = std::move(located.full);
  if (!located.resolved.ok()) return result;
  result.directory = located.resolved.location.hostPath();
  result.atRoot = located.resolved.location.components.empty();
  result.pattern = located.resolved.pattern;
  return result;
}

}  // namespace console
