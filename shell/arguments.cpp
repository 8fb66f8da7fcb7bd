#include "shell/arguments.h"

#include <optional>

#include "platform/dos.h"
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
  std::string base = platform::dos::HostWorkingDirectory();
  if (base.empty() || base.back() != '/') base += '/';
  if (hostPath.size() > base.size() && hostPath.compare(0, base.size(), base) == 0) hostPath.erase(0, base.size());
  return hostPath;
}

std::string HostFormOf(std::string_view word) {
  std::optional<std::string> host = platform::dos::HostPathAsTyped(word);
  if (!host) return std::string(word);  // a missing directory: the program says so
  std::string result = AsTypedRelative(*host, word);
  // "OUT\" names a directory to put things into; keep saying so.
  if (IsSeparator(word.back()) && (result.empty() || result.back() != '/')) result += '/';
  return result;
}

// The DOS name of the subdirectory of `dosDirectory` that `component`
// names: its DOS name or its whole host name, ignoring case.
std::optional<std::string> SubdirectoryName(const std::string& dosDirectory, std::string_view component) {
  std::vector<platform::dos::DirEntry> entries;
  const std::string pattern = dosDirectory + (dosDirectory.back() == '\\' ? "" : "\\") + "*.*";
  const std::uint8_t all = platform::dos::kDirectory | platform::dos::kHidden | platform::dos::kSystem;
  if (platform::dos::FindFiles(pattern, all, entries) != 0) return std::nullopt;
  const std::string upper = UpperAscii(component);
  for (const auto& entry : entries) {
    if ((entry.attributes & platform::dos::kDirectory) == 0) continue;
    const std::size_t slash = entry.hostPath.find_last_of('/');
    const std::string hostName = UpperAscii(std::string_view(entry.hostPath).substr(slash + 1));
    if (entry.name == upper || hostName == upper) return entry.name;
  }
  return std::nullopt;
}

// The host paths of the files matching a wildcard word, in the DOS order.
std::vector<std::string> Expand(std::string_view word) {
  const std::size_t cut = LastComponentStart(word);
  const std::optional<std::string> directory = FullDosDirectory(word.substr(0, cut));
  if (!directory) return {};
  std::vector<platform::dos::DirEntry> entries;
  const std::string pattern =
      *directory + (directory->back() == '\\' ? "" : "\\") + UpperAscii(word.substr(cut));
  if (platform::dos::FindFiles(pattern, 0, entries) != 0) return {};
  std::vector<std::string> paths;
  for (const auto& entry : entries) {
    if (entry.name == "." || entry.name == ".." || (entry.attributes & platform::dos::kDirectory)) continue;
    paths.push_back(AsTypedRelative(entry.hostPath, word));
  }
  return paths;
}

}  // namespace

std::optional<std::string> FullDosDirectory(std::string_view typed) {
  char drive = platform::dos::CurrentDrive();
  if (HasDrive(typed)) {
    drive = static_cast<char>(UpperAscii(typed.substr(0, 1))[0]);
    typed.remove_prefix(2);
  }
  std::vector<std::string> components;
  if (typed.empty() || !IsSeparator(typed[0])) {
    const std::optional<std::string> current = platform::dos::CurrentDirectory(drive);
    if (!current) return std::nullopt;
    std::size_t start = 0;
    while (start < current->size()) {
      std::size_t end = current->find('\\', start);
      if (end == std::string::npos) end = current->size();
      if (end > start) components.push_back(current->substr(start, end - start));
      start = end + 1;
    }
  }
  const std::string root = std::string(1, drive) + ":\\";
  auto joined = [&] {
    std::string path = root;
    for (std::size_t i = 0; i < components.size(); ++i) path += (i ? "\\" : "") + components[i];
    return path;
  };
  std::size_t start = 0;
  while (start < typed.size()) {
    std::size_t end = typed.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = typed.size();
    const std::string_view component = typed.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (components.empty()) return std::nullopt;
      components.pop_back();
      continue;
    }
    std::optional<std::string> name = SubdirectoryName(joined(), component);
    if (!name) return std::nullopt;
    components.push_back(*name);
  }
  return joined();
}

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
