// Directory answers: "~", relative answers and a program's own file turned
// into the DOS paths they mean, once, where the answer is used.
#include "console/directory_answer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/error.h"
#include "dos/dos.h"

namespace console {
namespace {

// Whether the resolved path is the file of `program` ("ARJ", "arj.exe").
bool IsProgramFile(const dos::Resolution& resolved, std::string_view program) {
  const dos::HostLocation& location = resolved.location;
  if (program.empty() || location.components.empty() || !location.lastExists) return false;
  const dos::HostFileKind kind = dos::InspectHostFile(location.hostPath());
  if (kind != dos::HostFileKind::File && kind != dos::HostFileKind::Executable) return false;
  const std::string& name = location.components.back();
  return dos::UpperAscii(std::string_view(name).substr(0, name.find('.'))) == dos::UpperAscii(program);
}

// How the components of a location are written.
enum class Names {
  Long,      // by the long name where it holds, else the DOS name
  Shortest,  // by whichever of the two is shorter, as DOS would show it
};

// The full DOS path of a location. A long name holds where, upper-cased
// as the command line is when it runs, it still names its entry for
// whichever program reads it; else the DOS name: an alias is worked out
// afresh by a program started later, and may by then name another entry.
std::string FullDosPath(const dos::HostLocation& onAnyDrive, Names names = Names::Long) {
  const dos::HostLocation location = dos::OnClosestDrive(onAnyDrive);
  std::string path{location.drive};
  path += ":\\";
  std::string hostDir = location.root;
  for (std::size_t i = 0; i < location.components.size(); ++i) {
    const std::string& part = location.components[i];
    const bool isNew = i + 1 == location.components.size() && !location.lastExists;
    bool complete = false;
    const std::string cp437 = dos::HostNameToCp437(part, complete);
    const bool printable = std::all_of(cp437.begin(), cp437.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 32 && byte != 127 && c != '"';
    });
    const bool longNameHolds =
        complete && printable && (isNew || dos::FindWholeName(hostDir, dos::UpperAscii(cp437)) == part);
    if (i > 0) path += '\\';
    if (longNameHolds && (names == Names::Long || isNew)) {
      path += cp437;
    } else {
      const std::string dosName(dos::DosNameOf(hostDir, part).view());
      path += longNameHolds && cp437.size() <= dosName.size() ? cp437 : dosName;
    }
    hostDir = dos::JoinHost(hostDir, part);
  }
  return path;
}

constexpr dos::ResolveOptions kResolve{dos::NewNames::ShortNames, dos::Last::Name, false};

// The directory an answer means; none where DirectoryOfAnswer fails.
std::optional<Text> MeantDirectory(std::string_view answer, const HeldDirectory& base, std::string_view program,
                                   std::source_location where) {
  const std::size_t lead = answer.find_first_not_of(' ');
  if (lead == std::string_view::npos) return Text(answer);
  const std::string_view typed = answer.substr(lead);
  const dos::TypedPath path(typed);
  const bool home = dos::NamesAHome(typed, dos::HomeUsers::Any);
  const bool relative = !home && path.IsRelative();
  if (!home && !relative && program.empty()) return Text(answer);

  // What the DOS view makes of the answer, and the answer joined to its
  // directory for when a directory on the way is missing.
  dos::Resolution resolved;
  std::string joined;
  if (home) {
    std::optional<std::string> expanded = dos::HomeExpanded(typed, dos::HomeUsers::Any);
    if (!expanded) return std::nullopt;
    joined = std::move(*expanded);
    resolved = dos::ResolvePath(joined, kResolve);
  } else if (relative) {
    // Below `base`, whichever directory is current now.
    const InDirectory inBase(base, where);
    resolved = dos::ResolvePath(path, kResolve);
    if (!resolved.ok()) joined = dos::BelowDosPath(FullDosPath(dos::ResolvePath(".", kResolve).location), typed);
  } else {
    resolved = dos::ResolvePath(path, kResolve);
  }
  if (resolved.error == dos::ResolveError::AboveRoot) return std::nullopt;

  // A trailing separator names a directory, never the program's file.
  if (resolved.ok() && !path.EndsInSeparator() && IsProgramFile(resolved, program)) {
    resolved.location.components.pop_back();
    return Text(FullDosPath(resolved.location));
  }
  if (!home && !relative) return Text(answer);
  return resolved.ok() ? Text(FullDosPath(resolved.location)) : Text(joined);
}

}  // namespace

Text DirectoryOfAnswer(std::string_view answer, const HeldDirectory& base, std::string_view program,
                       std::source_location where) {
  std::optional<Text> meant = MeantDirectory(answer, base, program, where);
  if (!meant) Fail(ErrorNumber::PathNotFound, where);
  return *std::move(meant);
}

std::optional<Text> DirectoryOfAnswerIfAny(std::string_view answer, const HeldDirectory& base,
                                           std::string_view program) {
  try {
    return MeantDirectory(answer, base, program, std::source_location::current());
  } catch (const DosError&) {
    return std::nullopt;  // the base directory is gone
  }
}

Text ShortestDosPath(std::string_view dosPath) {
  const dos::TypedPath path(dosPath);
  if (!path.Drive()) return Text(dosPath);
  // What does not exist yet has no DOS name: it stays as given, below the
  // existing part in its shortest form.
  constexpr dos::ResolveOptions kKeepNew{dos::NewNames::AsTyped, dos::Last::Name, false};
  const dos::Resolution resolved = dos::ResolvePath(path, kKeepNew);
  const bool missingRest = resolved.error == dos::ResolveError::MissingDirectory;
  if (!resolved.ok() && !missingRest) return Text(dosPath);
  std::string shortest = FullDosPath(resolved.location, Names::Shortest);
  for (const std::string& name : resolved.missing) {
    bool complete = false;
    if (shortest.back() != '\\') shortest += '\\';
    shortest += dos::HostNameToCp437(name, complete);
  }
  return shortest.size() < dosPath.size() ? Text(shortest) : Text(dosPath);
}

Text PathsOfAnswer(std::string_view answer) {
  std::string paths;
  std::size_t start = 0;
  while (start < answer.size()) {
    std::size_t end = answer.find(' ', start);
    if (end == std::string_view::npos) end = answer.size();
    const std::string_view word = answer.substr(start, end - start);
    paths += dos::HomeExpanded(word).value_or(std::string(word));
    if (end < answer.size()) paths += ' ';
    start = end + 1;
  }
  return Text(paths);
}

}  // namespace console
