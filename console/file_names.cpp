// The file name rules.
#include "console/file_names.h"

#include "console/error.h"
#include "dos/resolver.h"

namespace console {

namespace {

// The resolution, or the failure the rules give: a bad name, a climb above
// the root, a full path too long. A DOS name that only a listing tells (an
// alias) is looked up only where the length is near the limit.
dos::Resolution Resolve(const dos::TypedPath& path, dos::Last last, std::source_location where) {
  dos::Resolution resolved = dos::ResolvePath(path, {dos::NewNames::ShortNames, last, true});
  if (resolved.error == dos::ResolveError::BadName || resolved.error == dos::ResolveError::AboveRoot) {
    Fail(ErrorNumber::BadFileName, where);
  }
  if (!resolved.ok()) return resolved;
  const auto [least, most] = resolved.FullNameLength();
  if (least > kMaxFullName) Fail(ErrorNumber::BadFileName, where);
  if (most > kMaxFullName && resolved.FullName().size() > kMaxFullName) Fail(ErrorNumber::BadFileName, where);
  return resolved;
}

}  // namespace

HostFileName LocateHostFile(std::string_view name, std::source_location where) {
  const dos::Resolution resolved = Resolve(dos::TypedPath(name), dos::Last::Name, where);
  HostFileName result{resolved.location.drive, std::nullopt};
  if (resolved.ok()) result.host = resolved.location.hostPath();
  return result;
}

FilePattern LocateFilePattern(const dos::TypedPath& pattern, std::source_location where) {
  const dos::Resolution resolved = Resolve(pattern, dos::Last::Pattern, where);
  FilePattern result;
  result.drive = resolved.location.drive;
  if (!resolved.ok()) return result;
  result.directory = resolved.location.hostPath();
  result.atRoot = resolved.location.components.empty();
  result.pattern = resolved.pattern;
  return result;
}

}  // namespace console
