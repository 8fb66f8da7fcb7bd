// Finding the program a command word names, in the DOS order of extensions.
#include "shell/program_lookup.h"

#include <vector>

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

struct Candidate {
  std::string name;
  Program::Kind kind;
};

// The file names to try for a command word's last component, in order.
std::vector<Candidate> CandidatesFor(std::string_view base) {
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) {
    const std::string name(base);
    return {{name + ".COM", Program::Kind::Executable},
            {name + ".EXE", Program::Kind::Executable},
            {name + ".BAT", Program::Kind::Batch},
            {name, Program::Kind::Executable}};
  }
  const std::string extension = dos::UpperAscii(base.substr(dot + 1));
  if (extension == "BAT") return {{std::string(base), Program::Kind::Batch}};
  if (extension == "COM" || extension == "EXE") {
    // A DOS program name on a host that keeps its programs without one.
    return {{std::string(base), Program::Kind::Executable},
            {std::string(base.substr(0, dot)), Program::Kind::Executable}};
  }
  return {{std::string(base), Program::Kind::Executable}};
}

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
  path.dosForm = value->find(';') != std::string::npos || value->find('\\') != std::string::npos;
  const char separator = path.dosForm ? ';' : ':';
  std::size_t start = 0;
  while (start <= value->size()) {
    std::size_t end = value->find(separator, start);
    if (end == std::string::npos) end = value->size();
    if (end > start) path.entries.push_back(value->substr(start, end - start));
    start = end + 1;
  }
  return path;
}

bool HasPath(std::string_view name) { return dos::HasPathSeparator(name) || dos::HasDrivePrefix(name); }

bool HasBatchExtension(std::string_view name) {
  const std::string_view last = name.substr(dos::LastComponentStart(name));
  const std::size_t dot = last.rfind('.');
  return dot != std::string_view::npos && dos::UpperAscii(last.substr(dot + 1)) == "BAT";
}

}  // namespace

std::optional<std::string> FindBatchFile(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string typed = HasBatchExtension(name) ? std::string(name) : std::string(name) + ".BAT";
  const std::optional<std::string> hostPath = dos::HostPathAsTyped(typed);
  if (!Fits(hostPath, Program::Kind::Batch)) return std::nullopt;
  return hostPath;
}

std::optional<Program> FindProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (HasPath(name)) {
    const std::size_t cut = dos::LastComponentStart(name);
    const std::string directory(name.substr(0, cut));
    const std::string_view base = name.substr(cut);
    if (base.empty()) return std::nullopt;
    return FindIn(CandidatesFor(base), [&](const std::string& file) {
      return dos::HostPathAsTyped(directory + file);
    });
  }

  const std::vector<Candidate> candidates = CandidatesFor(name);
  if (auto found = FindIn(candidates, [](const std::string& file) { return dos::HostPathAsTyped(file); })) {
    return found;
  }
  const SearchPath path = ReadSearchPath();
  for (const std::string& entry : path.entries) {
    std::optional<Program> found;
    if (path.dosForm) {
      std::string directory = entry;
      if (!dos::IsPathSeparator(directory.back())) directory += '\\';
      found = FindIn(candidates, [&](const std::string& file) {
        return dos::HostPathAsTyped(directory + file);
      });
    } else {
      found = FindIn(candidates, [&](const std::string& file) { return EntryOfHostDirectory(entry, file); });
    }
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace shell
