// DOS names typed as the host names a program gets, through the resolver.
#include "shell/host_names.h"

#include "dos/find.h"
#include "dos/host_files.h"
#include "dos/names.h"
#include "dos/resolver.h"
#include "dos/typed_paths.h"
#include "shell/words.h"

namespace shell {

namespace {

// The host directory that relative words are relative to.
std::optional<std::string> BaseDirectory(std::string_view typedBase) {
  if (typedBase.empty()) return dos::HostWorkingDirectory();
  return dos::HostPathAsTyped(typedBase);
}

std::string Typed(std::string_view word, std::string_view typedBase) {
  if (typedBase.empty() || !IsRelative(word)) return std::string(word);
  return std::string(typedBase) + std::string(word);
}

// ".\NAME" (or "./NAME"): typed from the directory itself.
bool TypedFromHere(std::string_view word) { return word.size() > 2 && word[0] == '.' && dos::IsPathSeparator(word[1]); }

// A path typed relative stays relative for the host too, so that a
// program such as an archiver records the names as the user gave them;
// a ".\" typed in front stays in front.
std::string AsTypedRelative(std::string hostPath, std::string_view word, std::string_view typedBase) {
  if (!IsRelative(word)) return hostPath;
  const std::optional<std::string> directory = BaseDirectory(typedBase);
  if (!directory) return hostPath;
  std::string base = *directory;
  if (base.empty() || base.back() != '/') base += '/';
  if (hostPath.size() > base.size() && hostPath.compare(0, base.size(), base) == 0) {
    hostPath.erase(0, base.size());
    if (TypedFromHere(word)) hostPath.insert(0, "./");
  }
  return hostPath;
}

}  // namespace

std::optional<Located> LocateTyped(std::string_view typed) {
  const dos::Resolution resolved = dos::ResolvePath(typed, {dos::NewNames::AsTyped, dos::Last::Name, false});
  if (!resolved.ok()) return std::nullopt;
  return Located{resolved.location.hostPath(), resolved.location.lastExists};
}

std::optional<std::string> EntryOfHostDirectory(const std::string& hostDirectory, std::string_view name) {
  return dos::FindHostEntry(hostDirectory, name);
}

std::optional<HostForm> HostFormOf(std::string_view word, std::string_view typedBase) {
  const std::optional<Located> located = LocateTyped(Typed(word, typedBase));
  if (!located) return std::nullopt;
  HostForm form{AsTypedRelative(located->hostPath, word, typedBase), located->hostPath, located->exists};
  if (EndsInSeparator(word) && (form.text.empty() || form.text.back() != '/')) form.text += '/';
  return form;
}

std::vector<std::string> MatchingFiles(std::string_view pattern, std::string_view typedBase) {
  const std::size_t cut = dos::LastComponentStart(pattern);
  // The directory by its host path: its DOS form could name another
  // directory by the time it is looked up, once a sibling takes its alias.
  const std::string directoryPart = Typed(pattern.substr(0, cut), typedBase);
  const std::optional<Located> directory = LocateTyped(directoryPart.empty() ? "." : directoryPart);
  if (!directory || !directory->exists) return {};
  // Only which entries are files counts: the directory's own kinds tell.
  std::vector<dos::DirEntry> entries;
  if (dos::FindFilesIn(directory->hostPath, dos::UpperAscii(pattern.substr(cut)), 0, true, entries) !=
      dos::ErrorNumber::None) {
    return {};
  }
  std::vector<std::string> files;
  for (const dos::DirEntry& entry : entries) {
    if (entry.attributes & dos::kDirectory) continue;
    files.push_back(AsTypedRelative(entry.hostPath, pattern, typedBase));
  }
  return files;
}

bool IsHostFile(const std::string& hostPath) {
  const dos::HostFileKind kind = dos::InspectHostFile(hostPath);
  return kind == dos::HostFileKind::File || kind == dos::HostFileKind::Executable;
}

}  // namespace shell
