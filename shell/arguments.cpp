#include "shell/arguments.h"

#include <optional>

#include "dos/dos.h"
#include "dos/names.h"
#include "shell/command_line.h"

namespace shell {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view word) {
  return word.size() >= 2 && word[1] == ':' &&
         ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

// "-x" and "/X" are options; "/DIR/NAME" (another separator after the
// first character) is a path from the root, as a user of this system types it.
bool IsOption(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] == '-') return true;
  return word[0] == '/' && word.find_first_of("\\/", 1) == std::string_view::npos;
}

bool IsDosPath(std::string_view word) {
  return HasDrive(word) || word.find('\\') != std::string_view::npos ||
         (word.size() > 1 && word.find('/', 1) != std::string_view::npos);
}

bool HasWildcard(std::string_view component) {
  return component.find_first_of("*?") != std::string_view::npos;
}

// Where the directory part ends: after the last separator, or after the
// drive of "X:NAME".
std::size_t LastComponentStart(std::string_view word) {
  const std::size_t separator = word.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  return HasDrive(word) ? 2 : 0;
}

bool IsRelative(std::string_view word) { return !HasDrive(word) && !(!word.empty() && IsSeparator(word[0])); }

// A path typed relative stays relative for the host too, so that a
// program such as an archiver records the names as the user gave them.
std::string AsTypedRelative(std::string hostPath, std::string_view typed) {
  if (!IsRelative(typed)) return hostPath;
  std::string base = dos::HostWorkingDirectory();
  if (base.empty() || base.back() != '/') base += '/';
  if (hostPath.size() > base.size() && hostPath.compare(0, base.size(), base) == 0) hostPath.erase(0, base.size());
  return hostPath;
}

std::string HostFormOf(std::string_view word) {
  std::optional<std::string> host = dos::HostPathAsTyped(word);
  if (!host) return std::string(word);  // a missing directory: the program says so
  std::string result = AsTypedRelative(*host, word);
  // "OUT\" names a directory to put things into; keep saying so.
  if (IsSeparator(word.back()) && (result.empty() || result.back() != '/')) result += '/';
  return result;
}

// The host paths of the files matching a wildcard word, in the DOS order.
std::vector<std::string> Expand(std::string_view word) {
  const std::size_t cut = LastComponentStart(word);
  // The directory by its host path: its DOS form could name another
  // directory by the time it is looked up, once a sibling takes its alias.
  const std::string_view typedDirectory = word.substr(0, cut);
  const std::optional<std::string> directory =
      dos::HostPathAsTyped(typedDirectory.empty() ? "." : typedDirectory);
  if (!directory) return {};
  std::vector<dos::DirEntry> entries;
  if (dos::FindFilesIn(*directory, dos::UpperAscii(word.substr(cut)), 0, entries) != dos::ErrorNumber::None) return {};
  std::vector<std::string> paths;
  for (const auto& entry : entries) {
    if (entry.attributes & dos::kDirectory) continue;
    paths.push_back(AsTypedRelative(entry.hostPath, word));
  }
  return paths;
}

}  // namespace

std::vector<std::string> HostArguments(const std::vector<std::string>& words) {
  std::vector<std::string> arguments;
  for (const std::string& word : words) {
    const bool wildcard = HasWildcard(std::string_view(word).substr(LastComponentStart(word)));
    if (word.empty() || IsOption(word) || (!IsDosPath(word) && !wildcard)) {
      arguments.push_back(word);
      continue;
    }
    if (wildcard) {
      std::vector<std::string> matches = Expand(word);
      if (!matches.empty()) {
        arguments.insert(arguments.end(), matches.begin(), matches.end());
        continue;
      }
    }
    arguments.push_back(HostFormOf(word));
  }
  return arguments;
}

}  // namespace shell
