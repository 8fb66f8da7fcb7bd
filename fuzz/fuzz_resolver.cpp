// Fuzz target for the one resolver: the input is a path as typed (its
// first byte picks the options), taken apart once and resolved on drive C:
// over a small tree of troublesome names. Whatever comes, the resolver must
// not fault; the path's components are whole names, each upper-cased once;
// a path it resolves stays below the drive's root, is made of host names
// (no slash, no NUL, no "." or ".."), names an existing entry where it
// says so, and its DOS path is a drive and valid 8.3 names that resolve to
// the same place again; one with missing directories is the host path of
// what exists and the missing names below it; and the case fold is stable.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/names.h"
#include "dos/resolver.h"
#include "fuzz/fuzz_tree.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A NUL typed in a name that names nothing yet is kept as typed (no host
// name holds one), so only a path typed without one is held to have none.
void CheckLocation(const dos::HostLocation& location, bool typedNul) {
  Check(location.root == fuzz::TreeRoot());
  for (const std::string& component : location.components) {
    Check(!component.empty() && component != "." && component != "..");
    Check(component.find('/') == std::string::npos);
    Check(typedNul || component.find('\0') == std::string::npos);
  }
  struct stat info {};
  if (location.lastExists) Check(lstat(location.hostPath().c_str(), &info) == 0);
}

// "C:\" and valid 8.3 names between backslashes.
void CheckDosPath(const std::string& path) {
  Check(path.size() >= 3 && path.compare(0, 3, "C:\\") == 0);
  std::size_t start = 3;
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    Check(dos::IsValidShortName(path.substr(start, end - start)));
    start = end + 1;
  }
}

// The path taken apart: components that are neither empty nor hold a
// separator, each upper-cased a to z alone; a last one only where the
// path names an entry.
void CheckTypedPath(const dos::TypedPath& path) {
  for (const dos::PathComponent& component : path.Components()) {
    Check(!component.typed.empty() && !dos::HasPathSeparator(component.typed));
    Check(component.upper == dos::UpperAscii(component.typed));
    Check(component.wildcard == dos::HasWildcard(component.typed));
  }
  Check(path.Last() == nullptr ? path.NamesNoEntry() : path.Last() == &path.Components().back());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TreeRoot();
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view typed(reinterpret_cast<const char*>(data) + 1, size - 1);
  const dos::ResolveOptions options{choice & 1 ? dos::NewNames::AsTyped : dos::NewNames::ShortNames,
                                    choice & 2 ? dos::Last::Pattern : dos::Last::Name, (choice & 4) != 0};
  const bool typedNul = typed.find('\0') != std::string_view::npos;
  const dos::TypedPath path(typed);
  CheckTypedPath(path);
  dos::Resolution resolved = dos::ResolvePath(path, options);
  if (resolved.ok()) {
    CheckLocation(resolved.location, typedNul);
    if (options.last == dos::Last::Name && resolved.location.lastExists) {
      // The DOS path of an existing entry names it again.
      dos::Resolution named = dos::ResolvePath(typed, {options.newNames, dos::Last::Name, true});
      Check(named.ok() && named.location.hostPath() == resolved.location.hostPath());
      const std::string dosPath = named.DosPath();
      CheckDosPath(dosPath);
      const dos::Resolution again = dos::ResolvePath(dosPath, {dos::NewNames::ShortNames, dos::Last::Name, false});
      Check(again.ok() && again.location.lastExists);
      Check(again.location.hostPath() == resolved.location.hostPath());
    }
  }
  if (const std::optional<std::string> host = dos::HostPathAsTyped(typed)) {
    Check(typedNul || host->find('\0') == std::string::npos);
  }
  // A path with missing directories is still a host path below the root:
  // what exists, then the missing names, none of them empty, "." or "..",
  // or holding a slash, and past the first (which may be a file's host
  // name) none holding a backslash: none from a DOS path reaches a program.
  if (resolved.error == dos::ResolveError::MissingDirectory) {
    const std::optional<std::string> withMissing = resolved.HostPathWithMissing();
    Check(withMissing.has_value());
    Check(withMissing->compare(0, fuzz::TreeRoot().size(), fuzz::TreeRoot()) == 0);
    Check(!resolved.missing.empty());
    for (std::size_t i = 0; i < resolved.missing.size(); ++i) {
      const std::string& part = resolved.missing[i];
      Check(!part.empty() && part != "." && part != "..");
      Check(part.find('/') == std::string::npos && (i == 0 || part.find('\\') == std::string::npos));
    }
  }
  // The case fold: the same for a name and its upper case, and stable.
  const std::string folded = dos::FoldCase(typed);
  Check(dos::FoldCase(dos::UpperAscii(typed)) == folded && dos::FoldCase(folded) == folded);
  return 0;
}
