// Program lookup as DOS does it, with the current directory left out
// where another user could have planted a program in it.
#include "shell/program_lookup.h"

#include <algorithm>
#include <vector>

#include "dos/entry_search.h"
#include "dos/host_files.h"
#include "dos/names.h"
#include "dos/program.h"
#include "dos/resolver.h"
#include "dos/typed_paths.h"
#include "shell/command_line.h"
#include "shell/host_names.h"

namespace shell {

namespace {

using dos::HostFileKind;

// A current directory whose names take more than this (some hundreds of
// names) is not read whole to find a program.
constexpr std::size_t kSmallDirectoryNames = 16 * 1024;

struct Candidate {
  std::string name;
  Program::Kind kind;
};

// The extension of a component, upper-cased; empty for none.
std::string_view UpperExtension(const dos::PathComponent& component) {
  const std::size_t dot = component.upper.rfind('.');
  return dot == std::string::npos ? std::string_view() : std::string_view(component.upper).substr(dot + 1);
}

// The file names to try for a command word's last component, in order.
std::vector<Candidate> CandidatesFor(const dos::PathComponent& last) {
  const std::string& base = last.typed;
  const std::size_t dot = base.rfind('.');
  if (dot == std::string::npos) {
    return {{base + ".COM", Program::Kind::Executable},
            {base + ".EXE", Program::Kind::Executable},
            {base + ".BAT", Program::Kind::Batch},
            {base, Program::Kind::Executable}};
  }
  const std::string_view extension = UpperExtension(last);
  if (extension == "BAT") return {{base, Program::Kind::Batch}};
  if (extension == "COM" || extension == "EXE") {
    // A DOS program name on a host that keeps its programs without one.
    return {{base, Program::Kind::Executable}, {base.substr(0, dot), Program::Kind::Executable}};
  }
  return {{base, Program::Kind::Executable}};
}

// No path at all is a miss, so resolvers may answer nothing. The kind asked for decides the test:
// a batch file only has to be a file, a program has to be inspected as executable.
bool Fits(const std::optional<std::string>& hostPath, Program::Kind kind) {
  if (!hostPath) return false;
  if (kind == Program::Kind::Batch) return IsHostFile(*hostPath);
  return dos::InspectHostFile(*hostPath) == HostFileKind::Executable;
}

// Tries every candidate in one directory; `resolve` turns a file name into
// the host path it names there.
template <typename Resolve>
std::optional<Program> FindIn(const std::vector<Candidate>& candidates, Resolve resolve) {
  for (const Candidate& candidate : candidates) {
    std::optional<std::string> hostPath = resolve(candidate.name);
    if (Fits(hostPath, candidate.kind)) return Program{candidate.kind, *hostPath};
  }
  return std::nullopt;
}

// Tries every candidate in a host directory: all of them matched in one
// read of its names. A directory that is large or may be searched but not
// read, and a DOS alias (NAME~1.EXE, which only the DOS view knows), are
// asked of `resolve` (a file name to the host path it names there)
// instead. With `ownOnly`, a file that another user can write does not
// count.
template <typename Resolve>
std::optional<Program> FindInHostDirectory(const std::vector<Candidate>& candidates, const std::string& directory,
                                           Resolve resolve, std::size_t largeNames = dos::kLargeDirectoryNames,
                                           bool ownOnly = false) {
  std::vector<std::string> names;
  for (const Candidate& candidate : candidates) names.push_back(candidate.name);
  const auto entries = dos::FindHostEntries(directory, names, largeNames);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    std::optional<std::string> hostPath = entries ? (*entries)[i] : std::nullopt;
    if (!hostPath && (!entries || candidates[i].name.find('~') != std::string::npos)) {
      hostPath = resolve(candidates[i].name);
    }
    if (Fits(hostPath, candidates[i].kind) && (!ownOnly || dos::OnlyUserCanWrite(*hostPath))) {
      return Program{candidates[i].kind, *hostPath};
    }
  }
  return std::nullopt;
}

// PATH as the host keeps it (host directories, separated by colons), or
// as DOS keeps it (DOS paths separated by semicolons).
struct SearchPath {
  bool dosForm = false;
  std::vector<std::string> entries;
};

SearchPath ReadSearchPath() {
  SearchPath path;
  const std::optional<std::string> value = dos::GetEnv("PATH");
  if (!value) return path;
  // "C:\BIN" has no semicolon, but its backslash marks it as the DOS form; split at colons it
  // would fall apart into "C" and "\BIN".
  path.dosForm = value->find(';') != std::string::npos || value->find('\\') != std::string::npos;
  const char separator = path.dosForm ? ';' : ':';
  std::size_t start = 0;
  while (start <= value->size()) {
    std::size_t end = value->find(separator, start);
    if (end == std::string::npos) end = value->size();
    // Empty entries are dropped, so "/bin::/usr/bin" gives two. FindProgram relies on this when it
    // looks at the last character of an entry.
    if (end > start) path.entries.push_back(value->substr(start, end - start));
    start = end + 1;
  }
  return path;
}

bool HasBatchExtension(const dos::TypedPath& path) { return path.Last() && UpperExtension(*path.Last()) == "BAT"; }

}  // namespace

std::optional<std::string> FindBatchFile(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const dos::TypedPath path(name);
  const std::optional<std::string> hostPath =
      dos::HostPathAsTyped(HasBatchExtension(path) ? path : path.WithSuffix(".BAT"));
  if (!Fits(hostPath, Program::Kind::Batch)) return std::nullopt;
  return hostPath;
}

std::optional<Program> FindProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const dos::TypedPath typed(name);
  if (!typed.Last()) return std::nullopt;
  const dos::TypedPath directory = typed.Directory();
  const std::vector<Candidate> candidates = CandidatesFor(*typed.Last());
  if (typed.HasDirectory()) {
    return FindIn(candidates, [&](const std::string& file) { return dos::HostPathAsTyped(directory.WithSuffix(file)); });
  }

  // The current directory, as DOS searches it, only where nobody else can
  // have put a program there, and only its files that nobody else can
  // write: a shared directory is left out.
  if (dos::OnlyUserCanWrite(".")) {
    // Read whole only where it is small (a current directory may hold
    // anything); else through the DOS view, which asks for spellings.
    const auto here = [&](const std::string& file) { return dos::HostPathAsTyped(directory.WithSuffix(file)); };
    if (auto found = FindInHostDirectory(candidates, dos::HostWorkingDirectory(), here, kSmallDirectoryNames, true)) {
      return found;
    }
  }
  const SearchPath path = ReadSearchPath();
  std::vector<std::string> searched;
  for (const std::string& entry : path.entries) {
    // A directory named twice has been searched already.
    if (std::find(searched.begin(), searched.end(), entry) != searched.end()) continue;
    searched.push_back(entry);
    std::optional<Program> found;
    if (path.dosForm) {
      const dos::TypedPath entryPath(dos::IsPathSeparator(entry.back()) ? entry : entry + '\\');
      found = FindIn(candidates, [&](const std::string& file) { return dos::HostPathAsTyped(entryPath.WithSuffix(file)); });
    } else {
      found = FindInHostDirectory(candidates, entry,
                                  [&](const std::string& file) { return EntryOfHostDirectory(entry, file); });
    }
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace shell
