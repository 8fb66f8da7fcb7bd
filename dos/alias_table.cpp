// The run's alias table: kept in an inherited in-memory file, read by the programs started.
#include "dos/alias_table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <set>

#include "dos/directory.h"

namespace dos {

namespace {

constexpr std::string_view kHeader = "VORN-ALIAS-TABLE 1";
// More than any table of a run: a larger file is not one.
constexpr off_t kLargestTable = off_t{256} << 20;

// Fields end in NUL, which no host name and no DOS name holds.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return bytes_.empty(); }
  std::optional<std::string_view> Next() {
    const std::size_t end = bytes_.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view field = bytes_.substr(0, end);
    bytes_.remove_prefix(end + 1);
    return field;
  }
  std::optional<std::uint64_t> Number() {
    const std::optional<std::string_view> field = Next();
    if (!field || field->empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
    if (error != std::errc() || end != field->data() + field->size()) return std::nullopt;
    return value;
  }
  std::size_t Left() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

void Put(std::string& out, std::string_view field) {
  out.append(field);
  out.push_back('\0');
}

bool IsEntryName(std::string_view name) {
  return !name.empty() && name.size() <= 255 && name.find('/') == std::string_view::npos && name != "." &&
         name != "..";
}

bool IsAlias(std::string_view name) {
  return name.size() <= kLongestShortName && IsValidShortName(name) && UpperAscii(name) == name;
}

bool HasTwice(std::vector<std::string_view> names) {
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// "FD:DEVICE:INODE" of the variable, or none.
struct Named {
  int fd = -1;
  std::uint64_t device = 0, inode = 0;
};
std::optional<Named> ParseVariable(std::string_view text) {
  Named named;
  std::uint64_t fd = 0;
  std::uint64_t* targets[] = {&fd, &named.device, &named.inode};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t end = i < 2 ? text.find(':') : text.size();
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, *targets[i]);
    if (error != std::errc() || stop != text.data() + end) return std::nullopt;
    text.remove_prefix(std::min(text.size(), end + 1));
  }
  if (fd > 1 << 20) return std::nullopt;
  named.fd = static_cast<int>(fd);
  return named;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

std::optional<std::string> ReadAll(int fd, off_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    // pread: the file offset is shared with the parent's descriptor.
    const ssize_t read = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return std::nullopt;
    got += static_cast<std::size_t>(read);
  }
  return bytes;
}

}  // namespace

std::string FormatAliasTable(const std::vector<DirectoryAliases>& table) {
  std::string out;
  Put(out, kHeader);
  for (const DirectoryAliases& directory : table) {
    Put(out, std::to_string(directory.device));
    Put(out, std::to_string(directory.inode));
    Put(out, std::to_string(directory.entries.size()));
    for (const auto& [hostName, alias] : directory.entries) {
      Put(out, hostName);
      Put(out, alias.view());
    }
  }
  return out;
}

std::optional<std::vector<DirectoryAliases>> ParseAliasTable(std::string_view bytes) {
  Fields fields(bytes);
  if (fields.Next() != kHeader) return std::nullopt;
  std::vector<DirectoryAliases> table;
  std::set<std::pair<std::uint64_t, std::uint64_t>> directories;
  while (!fields.AtEnd()) {
    DirectoryAliases directory;
    const std::optional<std::uint64_t> device = fields.Number();
    const std::optional<std::uint64_t> inode = fields.Number();
    const std::optional<std::uint64_t> count = fields.Number();
    // Each entry takes at least four bytes.
    if (!device || !inode || !count || *count > fields.Left() / 4) return std::nullopt;
    if (!directories.insert({*device, *inode}).second) return std::nullopt;
    directory.device = *device;
    directory.inode = *inode;
    std::vector<std::string_view> hostNames, aliases;
    hostNames.reserve(*count);
    aliases.reserve(*count);
    for (std::uint64_t i = 0; i < *count; ++i) {
      const std::optional<std::string_view> hostName = fields.Next();
      const std::optional<std::string_view> alias = fields.Next();
      if (!hostName || !alias || !IsEntryName(*hostName) || !IsAlias(*alias)) return std::nullopt;
      hostNames.push_back(*hostName);
      aliases.push_back(*alias);
    }
    if (HasTwice(hostNames) || HasTwice(aliases)) return std::nullopt;
    directory.entries.reserve(*count);
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
      directory.entries.emplace_back(std::string(hostNames[i]), ShortName::Of(aliases[i]));
    }
    table.push_back(std::move(directory));
  }
  return table;
}

std::vector<DirectoryAliases> InheritedAliasTable() {
  const char* value = std::getenv(kAliasTableVariable);
  if (value == nullptr) return {};
  const std::optional<Named> named = ParseVariable(value);
  unsetenv(kAliasTableVariable);
  struct stat info {};
  // Only the file the variable names is ours to read and close.
  if (!named || fstat(named->fd, &info) != 0 || static_cast<std::uint64_t>(info.st_dev) != named->device ||
      static_cast<std::uint64_t>(info.st_ino) != named->inode || !S_ISREG(info.st_mode)) {
    return {};
  }
  std::optional<std::string> bytes;
  if (info.st_size <= kLargestTable) bytes = ReadAll(named->fd, info.st_size);
  close(named->fd);
  if (!bytes) return {};
  std::optional<std::vector<DirectoryAliases>> table = ParseAliasTable(*bytes);
  return table ? std::move(*table) : std::vector<DirectoryAliases>{};
}

AliasTableHandedDown::AliasTableHandedDown() {
  // The run's table, the inherited one taken up first.
  const std::vector<DirectoryAliases> table = HandedOutAliases();
  unsetenv(kAliasTableVariable);
  if (table.empty()) return;
  // Not closed on exec: the program inherits it.
  fd_ = memfd_create("vorn-alias-table", 0);
  // Never standard input, output or error, where one of them is closed.
  if (fd_ >= 0 && fd_ < 3) {
    const int moved = fcntl(fd_, F_DUPFD, 3);
    close(fd_);
    fd_ = moved;
  }
  struct stat info {};
  if (fd_ < 0 || !WriteAll(fd_, FormatAliasTable(table)) || fstat(fd_, &info) != 0) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return;
  }
  const std::string named = std::to_string(fd_) + ":" + std::to_string(static_cast<std::uint64_t>(info.st_dev)) +
                            ":" + std::to_string(static_cast<std::uint64_t>(info.st_ino));
  setenv(kAliasTableVariable, named.c_str(), 1);
}

AliasTableHandedDown::~AliasTableHandedDown() {
  unsetenv(kAliasTableVariable);
  if (fd_ >= 0) close(fd_);
}

}  // namespace dos
