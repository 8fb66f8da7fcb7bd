// DOS names typed as the host names a program gets, through the resolver.
#include "shell/host_names.h"

#include "dos/find.h"
#include "dos/home_directory.h"
#include "dos/host_files.h"
#include "dos/names.h"
#include "dos/resolver.h"
#include "dos/typed_paths.h"
#include "shell/words.h"

namespace shell {

namespace {

// "~", "~/..." and "~\\..." below the user's home, as a shell reads them.
std::string WithHome(std::string_view word) { return dos::HomeExpanded(word).value_or(std::string(word)); }

// The host directory that relative words are relative to.
std::optional<std::string> BaseDirectory(std::string_view typedBase) {
  if (typedBase.empty()) return dos::HostWorkingDirectory();
  return dos::HostPathAsTyped(WithHome(typedBase));
}

std::string Typed(std::string_view word, std::string_view typedBase) {
  if (typedBase.empty() || !IsRelative(word)) return std::string(word);
  return WithHome(std::string(typedBase) + std::string(word));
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
  const std::optional<std::string> hostPath = resolved.HostPathWithMissing();
  if (!hostPath) return std::nullopt;
  return Located{*hostPath, resolved.ok() && resolved.location.lastExists};
}

std::optional<std::string> EntryOfHostDirectory(const std::string& hostDirectory, std::string_view name) {
  return dos::FindHostEntry(hostDirectory, name);
}

std::optional<HostForm> HostFormOf(std::string_view typedWord, std::string_view typedBase) {
  const std::string word = WithHome(typedWord);
  const std::optional<Located> located = LocateTyped(Typed(word, typedBase));
  if (!located) return std::nullopt;
  HostForm form{AsTypedRelative(located->hostPath, word, typedBase), located->hostPath, located->exists};
  if (EndsInSeparator(typedWord) && (form.text.empty() || form.text.back() != '/')) form.text += '/';
  return form;
}

std::vector<std::string> MatchingFiles(std::string_view pattern, std::string_view typedBase) {
  std::vector<std::string> files;
  EachMatchingFile(pattern, typedBase, [&](std::string file) { files.push_back(std::move(file)); });
  return files;
}

void EachMatchingFile(std::string_view typedPattern, std::string_view typedBase,
                      const std::function<void(std::string)>& take) {
  const std::string pattern = WithHome(typedPattern);
  const std::size_t cut = dos::LastComponentStart(pattern);
  // The directory by its host path: its DOS form could name another
  // directory by the time it is looked up, once a sibling takes its alias.
  const std::string directoryPart = Typed(pattern.substr(0, cut), typedBase);
  const std::optional<Located> directory = LocateTyped(directoryPart.empty() ? "." : directoryPart);
  if (!directory || !directory->exists) return;
  // Only which entries are files counts: the directory's own kinds tell.
  std::vector<dos::DirEntry> entries;
  if (dos::FindFilesIn(directory->hostPath, dos::UpperAscii(pattern.substr(cut)), 0, true, entries) !=
      dos::ErrorNumber::None) {
    return;
  }
  for (const dos::DirEntry& entry : entries) {
    if (entry.attributes & dos::kDirectory) continue;
    take(AsTypedRelative(entry.hostPath, pattern, typedBase));
  }
}

bool IsHostFile(const std::string& hostPath) {
  const dos::HostFileKind kind = dos::InspectHostFile(hostPath);
  return kind == dos::HostFileKind::File || kind == dos::HostFileKind::Executable;
}

}  // namespace shell
