// DOS names typed as the host names a program gets, through the resolver.
#include "shell/host_names.h"

#include "dos/find.h"
#include "dos/host_files.h"
#include "dos/resolver.h"

namespace shell {

namespace {

// The host directory that relative words are relative to.
std::optional<std::string> BaseDirectory(const TypedBase& base) {
  if (!base) return dos::HostWorkingDirectory();
  return dos::HostPathAsTyped(*base);
}

dos::TypedPath Below(const dos::TypedPath& word, const TypedBase& base) { return base ? word.Under(*base) : word; }

// What a relative word's host paths are made relative to: its base
// directory with a slash after it; none for a word that is not relative.
std::optional<std::string> RelativeTo(const dos::TypedPath& word, const TypedBase& base) {
  if (!word.IsRelative()) return std::nullopt;
  std::optional<std::string> directory = BaseDirectory(base);
  if (directory && (directory->empty() || directory->back() != '/')) *directory += '/';
  return directory;
}

// A path typed relative stays relative for the host too, so that a
// program such as an archiver records the names as the user gave them;
// a ".\" typed in front stays in front.
std::string AsTypedRelative(std::string hostPath, const dos::TypedPath& word, const std::optional<std::string>& prefix) {
  if (!prefix) return hostPath;
  if (hostPath.size() > prefix->size() && hostPath.compare(0, prefix->size(), *prefix) == 0) {
    hostPath.erase(0, prefix->size());
    if (word.TypedFromHere()) hostPath.insert(0, "./");
  }
  return hostPath;
}

}  // namespace

std::optional<std::string> EntryOfHostDirectory(const std::string& hostDirectory, std::string_view name) {
  return dos::FindHostEntry(hostDirectory, name);
}

std::optional<HostForm> HostFormOf(const dos::TypedPath& word, const TypedBase& base) {
  const std::optional<dos::TypedHostPath> located = dos::LocateAsTyped(Below(word, base));
  if (!located) return std::nullopt;
  HostForm form{AsTypedRelative(located->hostPath, word, RelativeTo(word, base)), located->hostPath,
                located->exists};
  if (word.EndsInSeparator() && (form.text.empty() || form.text.back() != '/')) form.text += '/';
  return form;
}

std::vector<std::string> MatchingFiles(const dos::TypedPath& pattern, const TypedBase& base) {
  std::vector<std::string> files;
  EachMatchingFile(pattern, base, [&](std::string file) { files.push_back(std::move(file)); });
  return files;
}

void EachMatchingFile(const dos::TypedPath& pattern, const TypedBase& base,
                      const std::function<void(std::string)>& take) {
  // The directory by its host path: its DOS form could name another
  // directory by the time it is looked up, once a sibling takes its alias.
  const std::optional<dos::TypedHostPath> directory = dos::LocateAsTyped(Below(pattern.Directory(), base));
  if (!directory || !directory->exists) return;
  // Only which entries are files counts: the directory's own kinds tell.
  const dos::PathComponent* last = pattern.Last();
  std::vector<dos::DirEntry> entries;
  if (dos::FindFilesIn(directory->hostPath, last ? last->upper : std::string(), 0, true, entries) !=
      dos::ErrorNumber::None) {
    return;
  }
  const std::optional<std::string> prefix = RelativeTo(pattern, base);
  for (const dos::DirEntry& entry : entries) {
    if (entry.attributes & dos::kDirectory) continue;
    take(AsTypedRelative(entry.hostPath, pattern, prefix));
  }
}

bool IsHostFile(const std::string& hostPath) {
  const dos::HostFileKind kind = dos::InspectHostFile(hostPath);
  return kind == dos::HostFileKind::File || kind == dos::HostFileKind::Executable;
}

}  // namespace shell
