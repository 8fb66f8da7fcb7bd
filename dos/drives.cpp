// Drives, the current drive, a current directory per drive, free space.
#include "dos/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "dos/directory_cache.h"
#include "dos/home_directory.h"
#include "dos/host_paths.h"
#include "dos/name_lookup.h"
#include "dos/names.h"

namespace dos {

namespace {

struct Drive {
  bool mapped = false;
  std::string root;                     // canonical host path, no trailing slash but "/"
  std::vector<std::string> components;  // current directory below the root
};

struct DriveTable {
  std::array<Drive, 26> drives;
  char current = 'C';
  int startError = 0;    // why the working directory at start had no name
  char lastChanged = 0;  // the drive whose directory was changed last; 0: none yet
};

int IndexOf(char letter) {
  letter = UpperAscii(letter);
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

std::string Canonical(std::string path) {
  if (char* real = realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path.empty() ? "/" : path;
}

// The host working directory; none where the host cannot say (it was
// deleted, or a directory above it cannot be read).
// The working directory, or the errno why there is none to name: ENOENT
// where it is gone, ERANGE or ENAMETOOLONG where its name is longer than
// the host lets a path be.
std::optional<std::string> WorkingDirectory(int& error) {
  std::array<char, PATH_MAX> buffer{};
  error = getcwd(buffer.data(), buffer.size()) ? 0 : errno;
  if (error != 0) return std::nullopt;
  return std::string(buffer.data());
}

// The part of `path` below `root`, when `root` contains it.
std::optional<std::string_view> Below(std::string_view path, std::string_view root) {
  if (root == "/") return path.substr(1);
  if (path.substr(0, root.size()) != root) return std::nullopt;
  if (path.size() == root.size()) return std::string_view{};
  if (path[root.size()] != '/') return std::nullopt;
  return path.substr(root.size() + 1);
}

std::vector<std::string> SplitHost(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// The drive whose root holds `path` most closely: the longest root.
int DriveHolding(const DriveTable& table, std::string_view path, std::string_view& rest) {
  int best = -1;
  for (int i = 0; i < 26; ++i) {
    const Drive& drive = table.drives[static_cast<std::size_t>(i)];
    if (!drive.mapped) continue;
    const std::optional<std::string_view> below = Below(path, drive.root);
    if (below && (best < 0 || drive.root.size() > table.drives[static_cast<std::size_t>(best)].root.size())) {
      best = i;
      rest = *below;
    }
  }
  return best;
}

// The home drive's root: the user's home (the one reading of it, which
// "~" takes too) where it is a directory other than the root, links
// followed; none otherwise.
std::optional<std::string> HomeRoot() {
  const std::optional<std::string> home = HomeDirectory({});
  if (!home) return std::nullopt;
  struct stat info {};
  if (stat(home->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  std::string root = Canonical(*home);
  if (root == "/") return std::nullopt;
  return root;
}

std::unique_ptr<DriveTable> LoadTable() {
  auto table = std::make_unique<DriveTable>();
  constexpr std::size_t kHostDrive = 'C' - 'A', kHomeDrive = 'H' - 'A';
  table->drives[kHostDrive] = Drive{true, "/", {}};
  if (const std::optional<std::string> home = HomeRoot()) table->drives[kHomeDrive] = Drive{true, *home, {}};
  // VORN_DRIVES maps letter by letter over these; "H=" drops a drive.
  if (const char* setting = std::getenv("VORN_DRIVES")) {
    std::string_view rest = setting;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view item = rest.substr(0, comma);
      const int index = item.size() >= 2 && item[1] == '=' ? IndexOf(item[0]) : -1;
      if (index >= 0) {
        Drive& drive = table->drives[static_cast<std::size_t>(index)];
        drive = item.size() == 2 ? Drive{} : Drive{true, Canonical(std::string(item.substr(2))), {}};
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  // A setting that drops every drive leaves the host root as C:.
  if (std::none_of(table->drives.begin(), table->drives.end(), [](const Drive& drive) { return drive.mapped; })) {
    table->drives[kHostDrive] = Drive{true, "/", {}};
  }

  const std::optional<std::string> working = WorkingDirectory(table->startError);
  const std::string cwd = working ? Canonical(*working) : std::string();
  std::string_view below;
  const int holding = working ? DriveHolding(*table, cwd, below) : -1;
  if (holding >= 0) {
    table->current = static_cast<char>('A' + holding);
    table->drives[static_cast<std::size_t>(holding)].components = SplitHost(below);
  } else {
    // The working directory lies outside every drive: start at the root
    // of the first drive, and go there, so that a started program finds
    // itself where the DOS view says it is.
    int first = 2;
    while (!table->drives[static_cast<std::size_t>(first)].mapped) first = (first + 1) % 26;
    table->current = static_cast<char>('A' + first);
    if (chdir(table->drives[static_cast<std::size_t>(first)].root.c_str()) != 0) {
      // Nothing better to do: the drive's listing will report the error.
    }
  }
  return table;
}

std::unique_ptr<DriveTable>& TablePointer() {
  static std::unique_ptr<DriveTable> table;
  return table;
}

DriveTable& Table() {
  std::unique_ptr<DriveTable>& table = TablePointer();
  if (!table) table = LoadTable();
  return *table;
}

const Drive* Find(char letter) {
  const int index = IndexOf(letter);
  if (index < 0) return nullptr;
  const Drive& drive = Table().drives[static_cast<std::size_t>(index)];
  return drive.mapped ? &drive : nullptr;
}

}  // namespace

void ResetDosView() {
  ForgetDirectories();
  TablePointer() = LoadTable();
}

std::optional<std::string> StartDirectoryFault() {
  const int error = Table().startError;
  if (error == 0) return std::nullopt;
  if (error == ERANGE || error == ENAMETOOLONG) {
    return "The current directory's name is longer than this system lets a path be (" + std::to_string(PATH_MAX - 1) +
           " bytes): change to a directory with a shorter one and start again.";
  }
  return "The current directory no longer exists: change to one that does and start again.";
}

char CurrentDrive() { return Table().current; }

bool DriveExists(char drive) { return Find(drive) != nullptr; }

std::optional<std::string> DriveRoot(char drive) {
  const Drive* found = Find(drive);
  if (!found) return std::nullopt;
  return found->root;
}

std::vector<std::string> CurrentHostComponents(char drive) {
  const Drive* found = Find(drive);
  return found ? found->components : std::vector<std::string>{};
}

int SetCurrentHostComponents(char drive, std::vector<std::string> components) {
  const int index = IndexOf(drive);
  if (index < 0 || !Find(drive)) return ENOENT;
  Drive& target = Table().drives[static_cast<std::size_t>(index)];
  const std::string path = HostPathOf(target.root, components);
  if (IndexOf(Table().current) == index) {
    if (chdir(path.c_str()) != 0) return errno;
  } else if (access(path.c_str(), X_OK) != 0) {
    return errno;
  }
  target.components = std::move(components);
  Table().lastChanged = static_cast<char>('A' + index);
  return 0;
}

std::optional<std::vector<std::string>> HostComponentsOf(char drive, std::string_view hostPath) {
  const Drive* found = Find(drive);
  if (!found) return std::nullopt;
  const std::optional<std::string_view> below = Below(hostPath, found->root);
  if (!below) return std::nullopt;
  return SplitHost(*below);
}

char LastChangedDrive() {
  const char last = Table().lastChanged;
  return last != 0 && Find(last) ? last : Table().current;
}

std::string HostPathOf(const std::string& root, const std::vector<std::string>& components) {
  std::string path = root;
  for (const std::string& part : components) path = JoinHost(path, part);
  return path;
}

std::string DosFormOf(const std::string& root, const std::vector<std::string>& components) {
  std::string dos;
  std::string hostDir = root;
  for (const std::string& part : components) {
    if (!dos.empty()) dos += '\\';
    dos += DosNameOf(hostDir, part).view();
    hostDir = JoinHost(hostDir, part);
  }
  return dos;
}

std::optional<std::string> CurrentDirectory(char drive) {
  const Drive* found = Find(drive);
  // A drive whose root is not there has no current directory, like a
  // drive without its disk.
  struct stat root {};
  if (!found || stat(found->root.c_str(), &root) != 0 || !S_ISDIR(root.st_mode)) return std::nullopt;
  return DosFormOf(found->root, found->components);
}

std::optional<char> DriveHoldingHost(const std::string& hostPath, std::vector<std::string>& components) {
  std::string_view below;
  const int holding = DriveHolding(Table(), hostPath, below);
  if (holding < 0) return std::nullopt;
  components = SplitHost(below);
  return static_cast<char>('A' + holding);
}

std::optional<char> HostRootDrive() {
  for (int i = 0; i < 26; ++i) {
    const Drive& drive = Table().drives[static_cast<std::size_t>(i)];
    if (drive.mapped && drive.root == "/") return static_cast<char>('A' + i);
  }
  return std::nullopt;
}

std::optional<std::string> DosPathOfHost(const std::string& hostPath) {
  // Through its links, as the drives' roots are held (a HOME that is a
  // link is drive H:'s root where it leads).
  const std::string canonical = Canonical(hostPath);
  std::string_view below;
  const int holding = DriveHolding(Table(), canonical, below);
  if (holding < 0) return std::nullopt;
  const Drive& drive = Table().drives[static_cast<std::size_t>(holding)];
  std::string path{static_cast<char>('A' + holding)};
  path += ":\\";
  path += DosFormOf(drive.root, SplitHost(below));
  return path;
}

std::uint64_t FreeBytes(char drive) {
  const std::optional<std::string> root = DriveRoot(drive);
  if (!root) return 0;
  // The disk that holds the drive's current directory: under one root a
  // host may mount several.
  struct statvfs info {};
  if (statvfs(HostPathOf(*root, CurrentHostComponents(drive)).c_str(), &info) != 0 &&
      statvfs(root->c_str(), &info) != 0) {
    return 0;
  }
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace dos
