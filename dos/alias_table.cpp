// The alias table's bytes, searched in place, and its sealed in-memory
// file, handed down to the programs that read it.
#include "dos/alias_table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "dos/file_handles.h"
#include "dos/handed_aliases.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

// The layout, every number little-endian as the host holds it (a table
// never leaves the machine):
//   header       "VORNALS1", directory count, entry count, names' size (u64)
//   directories  device, inode, first entry, entry count, 1 where the
//                names are those the directory gives alone (else 0), and
//                then its modification and change times (seconds and
//                nanoseconds); u64 each, sorted by device and inode
//   entries      name offset (u32), name length (u16), alias length (u8),
//                alias (12 bytes); each directory's sorted by host name
//   by alias     each directory's entry numbers (u32, counted from its
//                first) in the order of their aliases
//   names        the host names
constexpr std::string_view kMagic = "VORNALS1";
// The 8-byte magic and three u64 counts: 8 + 3 * 8 = 32.
constexpr std::size_t kHeaderSize = 32;
// Nine u64 fields, 72 bytes, which DirectoryAt reads at offsets 0, 8 and so on up to 64.
constexpr std::size_t kDirectorySize = 9 * 8;
// Packed without padding, so an entry may start at an odd offset and has to be read through Load.
constexpr std::size_t kEntrySize = 4 + 2 + 1 + kLongestShortName;
constexpr std::size_t kByAliasSize = 4;
// More than any table of a run: a larger file is not one.
constexpr off_t kLargestTable = off_t{256} << 20;

// Copies the value out because a packed field may lie at any alignment, where reading through a
// cast pointer would be undefined. It checks no bounds: the caller must know that the whole value
// lies within `bytes`.
template <typename T>
T Load(std::string_view bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The width of T is the width of the field in the file, so callers cast or name T where the layout
// asks for a certain size.
template <typename T>
void Store(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool IsAlias(std::string_view name) {
  return name.size() <= kLongestShortName && IsValidShortName(name) && UpperAscii(name) == name;
}

// "FD:DEVICE:INODE" of the variable, or none.
struct Named {
  int fd = -1;
  std::uint64_t device = 0, inode = 0;
};
std::optional<Named> ParseVariable(std::string_view text) {
  Named named;
  std::uint64_t fd = 0;
  // The first two numbers end at a colon, the third at the end of the text. For "5:20:77" the
  // values of `end` are 1, 2 and 2; an empty number is refused.
  std::uint64_t* targets[] = {&fd, &named.device, &named.inode};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t end = i < 2 ? text.find(':') : text.size();
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, *targets[i]);
    // The number must fill its field: "5x" stops early, and a value beyond 64 bits gives an error.
    if (error != std::errc() || stop != text.data() + end) return std::nullopt;
    // Steps over the number and its colon. The last number has no colon after it, so the minimum
    // keeps the step within the text.
    text.remove_prefix(std::min(text.size(), end + 1));
  }
  // Bounded before the cast to int, which could otherwise change the value into another
  // descriptor.
  if (fd > 1 << 20) return std::nullopt;
  named.fd = static_cast<int>(fd);
  return named;
}

// Never standard input, output or error, where one of them is closed.
int AboveStandardDescriptors(int fd) {
  // A failed descriptor (negative) passes through for the caller to test. A low one is duplicated
  // to the lowest free number from 3 up and then closed, even if the duplication failed and -1 is
  // returned.
  if (fd < 0 || fd >= 3) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

void SetCloseOnExec(int fd, bool close) {
  // The flags are read first so that only the close-on-exec bit changes; if they cannot be read,
  // the descriptor is left as it is.
  const int flags = fcntl(fd, F_GETFD);
  if (flags >= 0) fcntl(fd, F_SETFD, close ? flags | FD_CLOEXEC : flags & ~FD_CLOEXEC);
}

}  // namespace

// Writes the sections in file order. First entries and name offsets are running sums, so every
// pass below must walk the directories and entries in the same sorted order.
std::string FormatAliasTable(std::vector<DirectoryAliases> table) {
  // Find searches by halves over this order of device, then inode, and refuses a directory that
  // stands in the table twice.
  std::sort(table.begin(), table.end(), [](const DirectoryAliases& a, const DirectoryAliases& b) {
    return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
  });
  std::uint64_t entryCount = 0, namesSize = 0;
  for (DirectoryAliases& directory : table) {
    // A listing's entries come sorted already.
    const auto byHostName = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(directory.entries.begin(), directory.entries.end(), byHostName)) {
      std::sort(directory.entries.begin(), directory.entries.end(), byHostName);
    }
    entryCount += directory.entries.size();
    for (const auto& entry : directory.entries) namesSize += entry.first.size();
  }
  std::string out;
  // The same sum that the AliasTable constructor demands of the finished bytes.
  out.reserve(kHeaderSize + table.size() * kDirectorySize + entryCount * (kEntrySize + kByAliasSize) + namesSize);
  out.append(kMagic);
  Store<std::uint64_t>(out, table.size());
  Store<std::uint64_t>(out, entryCount);
  Store<std::uint64_t>(out, namesSize);
  std::uint64_t first = 0;
  for (const DirectoryAliases& directory : table) {
    // A directory without times gets zeros here; the flag of 0 stored before them tells this from
    // real times of zero.
    const DirectoryTimes times = directory.asTheDirectoryGives.value_or(DirectoryTimes{});
    for (std::uint64_t field : {directory.device, directory.inode, first, std::uint64_t{directory.entries.size()},
                                std::uint64_t{directory.asTheDirectoryGives.has_value()},
                                static_cast<std::uint64_t>(times.modified), static_cast<std::uint64_t>(times.modifiedNs),
                                static_cast<std::uint64_t>(times.changed), static_cast<std::uint64_t>(times.changedNs)}) {
      Store(out, field);
    }
    // Directories of 3, 0 and 5 entries get the first entries 0, 3 and 3.
    first += directory.entries.size();
  }
  // Counted from the start of the names section, not of the file: the names "ab", "cde" and "f"
  // lie at 0, 2 and 5.
  std::uint32_t nameAt = 0;
  for (const DirectoryAliases& directory : table) {
    for (const auto& [hostName, alias] : directory.entries) {
      Store(out, nameAt);
      Store(out, static_cast<std::uint16_t>(hostName.size()));
      Store(out, alias.length);
      // The whole array goes out, whatever the alias's length, so that each entry has the same
      // size and can be found by multiplication.
      out.append(alias.bytes.data(), alias.bytes.size());
      nameAt += static_cast<std::uint32_t>(hostName.size());
    }
  }
  std::vector<std::uint32_t> byAlias;
  for (const DirectoryAliases& directory : table) {
    byAlias.resize(directory.entries.size());
    for (std::uint32_t i = 0; i < byAlias.size(); ++i) byAlias[i] = i;
    // Sorts entry numbers, not entries, which have to stay in host name order. Aliases "C", "A",
    // "B" of entries 0, 1, 2 give the numbers 1, 2, 0.
    std::sort(byAlias.begin(), byAlias.end(), [&](std::uint32_t a, std::uint32_t b) {
      return directory.entries[a].second.view() < directory.entries[b].second.view();
    });
    for (const std::uint32_t i : byAlias) Store(out, i);
  }
  for (const DirectoryAliases& directory : table) {
    // No separators or terminators: only the offset and length in an entry delimit its name.
    for (const auto& entry : directory.entries) out.append(entry.first);
  }
  return out;
}

AliasTable::AliasTable(std::string_view bytes) {
  // Each refusal returns before a member is assigned. The size is tested first because the loads
  // of the three counts below need a full header.
  if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) return;
  const auto directories = Load<std::uint64_t>(bytes, 8), entries = Load<std::uint64_t>(bytes, 16),
             namesSize = Load<std::uint64_t>(bytes, 24);
  // Each count bounded by the bytes first, so that the sum cannot wrap.
  const std::uint64_t room = bytes.size() - kHeaderSize;
  if (directories > room / kDirectorySize || entries > room / (kEntrySize + kByAliasSize) || namesSize > room) return;
  // The size must match exactly, neither short nor with bytes left over: At finds the names by
  // counting back from the end.
  if (kHeaderSize + directories * kDirectorySize + entries * (kEntrySize + kByAliasSize) + namesSize != bytes.size()) {
    return;
  }
  // Only the sizes are proved at this point. What the records say is checked as each is read, by
  // DirectoryAt, At and ByAliasAt.
  bytes_ = bytes;
  directories_ = directories;
  entries_ = entries;
  namesSize_ = namesSize;
}

// `i` must be below directories_; it is not checked here. No value means that the record
// contradicts the table.
std::optional<AliasTable::DirectoryRecord> AliasTable::DirectoryAt(std::uint64_t i) const {
  const std::size_t at = kHeaderSize + i * kDirectorySize;
  DirectoryRecord record{Load<std::uint64_t>(bytes_, at), Load<std::uint64_t>(bytes_, at + 8),
                         Load<std::uint64_t>(bytes_, at + 16), Load<std::uint64_t>(bytes_, at + 24), std::nullopt};
  // Written as a subtraction because first + count could wrap. With 8 entries in the table, first
  // 5 and count 3 pass, while count 4 is refused. At and ByAliasAt rely on this range.
  if (record.first > entries_ || record.count > entries_ - record.first) return std::nullopt;
  const auto flag = Load<std::uint64_t>(bytes_, at + 32);
  if (flag > 1) return std::nullopt;
  if (flag == 1) {
    record.asTheDirectoryGives = DirectoryTimes{
        static_cast<std::int64_t>(Load<std::uint64_t>(bytes_, at + 40)), static_cast<std::int64_t>(Load<std::uint64_t>(bytes_, at + 48)),
        static_cast<std::int64_t>(Load<std::uint64_t>(bytes_, at + 56)), static_cast<std::int64_t>(Load<std::uint64_t>(bytes_, at + 64))};
  }
  return record;
}

// A binary search over the half-open range from low to high. The answer is the same for a
// directory that is not listed and for one whose records are damaged.
std::optional<AliasTable::Directory> AliasTable::Find(std::uint64_t device, std::uint64_t inode) const {
  const auto identity = std::make_pair(device, inode);
  std::uint64_t low = 0, high = directories_;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    const std::optional<DirectoryRecord> record = DirectoryAt(middle);
    if (!record) return std::nullopt;
    const auto here = std::make_pair(record->device, record->inode);
    if (here == identity) {
      // Its neighbours in order, or the directory is not to be trusted.
      const auto before = middle > 0 ? DirectoryAt(middle - 1) : std::nullopt;
      const auto after = middle + 1 < directories_ ? DirectoryAt(middle + 1) : std::nullopt;
      // Equal counts as out of order too, so a directory listed twice is not found at all.
      if (middle > 0 && (!before || std::make_pair(before->device, before->inode) >= here)) return std::nullopt;
      if (middle + 1 < directories_ && (!after || std::make_pair(after->device, after->inode) <= here)) {
        return std::nullopt;
      }
      Directory directory;
      // The directory points back to this table, which must therefore stay in place for as long as
      // the directory is used.
      directory.table_ = this;
      directory.first_ = record->first;
      directory.count_ = record->count;
      directory.asTheDirectoryGives_ = record->asTheDirectoryGives;
      return directory;
    }
    if (here < identity) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> AliasTable::Directories() const {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> identities;
  for (std::uint64_t i = 0; i < directories_; ++i) {
    const std::optional<DirectoryRecord> record = DirectoryAt(i);
    // Stops at the first damaged record and answers those before it, so a short list is not
    // reported as such.
    if (!record) break;
    identities.emplace_back(record->device, record->inode);
  }
  return identities;
}

// `i` must be below count_. No value means a damaged entry, and the callers then give up on their
// whole answer.
std::optional<AliasTable::Directory::Entry> AliasTable::Directory::At(std::uint64_t i) const {
  const AliasTable& t = *table_;
  // With one directory in the table, entry 2 starts at 32 + 72 + 2 * 19 = 142.
  const std::size_t at = kHeaderSize + t.directories_ * kDirectorySize + (first_ + i) * kEntrySize;
  const auto nameAt = Load<std::uint32_t>(t.bytes_, at);
  const auto nameLength = Load<std::uint16_t>(t.bytes_, at + 4);
  const auto aliasLength = Load<std::uint8_t>(t.bytes_, at + 6);
  // The offset is checked first, so that the subtraction cannot wrap.
  if (nameAt > t.namesSize_ || nameLength > t.namesSize_ - nameAt || aliasLength > kLongestShortName) {
    return std::nullopt;
  }
  const std::size_t namesAt = t.bytes_.size() - t.namesSize_;
  Entry entry{t.bytes_.substr(namesAt + nameAt, nameLength), ShortName::Of(t.bytes_.substr(at + 7, aliasLength))};
  // The bytes come from a file, so the form of both names is checked before either is handed out.
  if (!IsEntryName(entry.hostName) || !IsAlias(entry.alias.view())) return std::nullopt;
  return entry;
}

std::optional<std::uint64_t> AliasTable::Directory::ByAliasAt(std::uint64_t i) const {
  const AliasTable& t = *table_;
  // The alias order follows the entries of all directories, not just this one's, hence entries_ in
  // the sum.
  const std::size_t at = kHeaderSize + t.directories_ * kDirectorySize + t.entries_ * kEntrySize + (first_ + i) * kByAliasSize;
  const auto entry = Load<std::uint32_t>(t.bytes_, at);
  // The numbers count from the directory's own first entry, so this bound makes each a valid
  // argument for At.
  if (entry >= count_) return std::nullopt;
  return entry;
}

// Two binary searches, by host name and then by alias, each checking only the neighbours of its
// hit. That keeps a lookup short; Entries checks the whole directory instead.
std::optional<ShortName> AliasTable::Directory::AliasOf(std::string_view hostName) const {
  // The entry by its host name, its neighbours before and after it.
  std::uint64_t low = 0, high = count_;
  std::optional<Entry> found;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    const std::optional<Entry> entry = At(middle);
    if (!entry) return std::nullopt;
    if (entry->hostName == hostName) {
      const auto before = middle > 0 ? At(middle - 1) : std::nullopt;
      const auto after = middle + 1 < count_ ? At(middle + 1) : std::nullopt;
      if (middle > 0 && (!before || before->hostName >= hostName)) return std::nullopt;
      if (middle + 1 < count_ && (!after || after->hostName <= hostName)) return std::nullopt;
      found = entry;
      // Keeps the entry's number beyond the loop, for the comparison with the alias order below.
      low = middle;
      break;
    }
    if (entry->hostName < hostName) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (!found) return std::nullopt;
  const std::uint64_t index = low;
  // Its alias by the alias order: held by this entry alone.
  const std::string_view alias = found->alias.view();
  std::uint64_t aliasLow = 0, aliasHigh = count_;
  while (aliasLow < aliasHigh) {
    const std::uint64_t middle = aliasLow + (aliasHigh - aliasLow) / 2;
    const std::optional<std::uint64_t> entryIndex = ByAliasAt(middle);
    // The search goes through the alias order to the entry itself, since the order holds only
    // numbers.
    const std::optional<Entry> entry = entryIndex ? At(*entryIndex) : std::nullopt;
    if (!entry) return std::nullopt;
    const std::string_view here = entry->alias.view();
    if (here == alias) {
      // The alias leads to another entry than the host name did, so it does not belong to this
      // name alone.
      if (*entryIndex != index) return std::nullopt;
      for (const std::uint64_t neighbour : {middle - 1, middle + 1}) {
        if (neighbour >= count_) continue;  // past either end (the first's "before" wraps)
        const std::optional<std::uint64_t> other = ByAliasAt(neighbour);
        const std::optional<Entry> otherEntry = other ? At(*other) : std::nullopt;
        if (!otherEntry || otherEntry->alias.view() == alias) return std::nullopt;
        // The neighbour before must have the smaller alias and the one after the greater; equal
        // ones were refused just above.
        if ((neighbour < middle) != (otherEntry->alias.view() < alias)) return std::nullopt;
      }
      return found->alias;
    }
    if (here < alias) {
      aliasLow = middle + 1;
    } else {
      aliasHigh = middle;
    }
  }
  // The entry exists but the alias order does not lead to its alias, so the two sections disagree.
  return std::nullopt;
}

// All or nothing: one damaged or misplaced entry refuses the whole directory. The host names are
// views, valid only while the bytes they point into are.
std::optional<std::vector<std::pair<std::string_view, ShortName>>> AliasTable::Directory::Entries() const {
  std::vector<std::pair<std::string_view, ShortName>> entries;
  entries.reserve(count_);
  for (std::uint64_t i = 0; i < count_; ++i) {
    const std::optional<Entry> entry = At(i);
    if (!entry || (i > 0 && entries.back().first >= entry->hostName)) return std::nullopt;
    entries.emplace_back(entry->hostName, entry->alias);
  }
  // The alias order strictly rising over valid entry numbers: each entry
  // once, no alias twice.
  for (std::uint64_t i = 0; i < count_; ++i) {
    const std::optional<std::uint64_t> index = ByAliasAt(i);
    if (!index) return std::nullopt;
    // The number at i - 1 passed its check in the round before, so it can be used without another
    // test.
    if (i > 0 && entries[*ByAliasAt(i - 1)].second.view() >= entries[*index].second.view()) return std::nullopt;
  }
  return entries;
}

// Either part may be lacking: a table from Written has a descriptor but no mapping.
SealedAliasTable::~SealedAliasTable() {
  if (mapped_ != nullptr) munmap(mapped_, size_);
  if (fd_ >= 0) close(fd_);
}

bool SealedAliasTable::Map(std::size_t size) {
  // mmap refuses a length of 0, so an empty file is not mapped.
  if (size > 0) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) return false;
    mapped_ = mapped;
    size_ = size;
  }
  table_ = AliasTable(std::string_view(static_cast<const char*>(mapped_), size_));
  // True says only that the mapping worked; whether the bytes form a table was for the AliasTable
  // constructor to decide.
  return true;
}

std::shared_ptr<const SealedAliasTable> SealedAliasTable::Inherited() {
  const char* value = std::getenv(kAliasTableVariable);
  if (value == nullptr) return nullptr;
  const std::optional<Named> named = ParseVariable(value);
  // Removed only after parsing, as `value` points into the environment. It goes even if the text
  // is malformed, so that programs started later do not inherit it.
  unsetenv(kAliasTableVariable);
  struct stat info {};
  // Only the file the variable names is ours to read and close.
  if (!named || fstat(named->fd, &info) != 0 || static_cast<std::uint64_t>(info.st_dev) != named->device ||
      static_cast<std::uint64_t>(info.st_ino) != named->inode || !S_ISREG(info.st_mode)) {
    return nullptr;
  }
  auto table = std::make_shared<SealedAliasTable>();
  // From here on the table owns the descriptor, and each return of nullptr below closes it through
  // the destructor.
  table->fd_ = named->fd;
  SetCloseOnExec(table->fd_, true);
  // A file that could still shrink would fault the mapping.
  const int seals = fcntl(table->fd_, F_GET_SEALS);
  constexpr int kNeeded = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
  // A descriptor that knows no seals gives -1. The write seal matters as much as the size seals:
  // bytes checked once must not change afterwards. The size limit is tested before Map is called.
  if (seals < 0 || (seals & kNeeded) != kNeeded || info.st_size > kLargestTable ||
      !table->Map(static_cast<std::size_t>(info.st_size))) {
    return nullptr;
  }
  return table;
}

std::shared_ptr<const SealedAliasTable> SealedAliasTable::Written(std::vector<DirectoryAliases> entries) {
  auto table = std::make_shared<SealedAliasTable>();
  // Created closed on exec, so that no program inherits it until AliasTableHandedDown opens the
  // way.
  table->fd_ = AboveStandardDescriptors(memfd_create("vorn-alias-table", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (table->fd_ < 0) return nullptr;
  const std::string bytes = FormatAliasTable(std::move(entries));
  // The seals come after the writing, which F_SEAL_WRITE would refuse. These are the seals
  // Inherited asks for, and F_SEAL_SEAL fixes the set.
  if (WriteHandle(table->fd_, bytes.data(), bytes.size()) != ErrorNumber::None ||
      fcntl(table->fd_, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    return nullptr;
  }
  // Its writer needs no mapping: its own listings hold what it names.
  return table;
}

// Compares device and inode instead of paths, so a link to one of the three programs counts as
// that program. A path that cannot be examined is no reader.
bool ReadsAliasTable(const std::string& hostPath, const std::string& programsDirectory) {
  struct stat program {};
  if (stat(hostPath.c_str(), &program) != 0) return false;
  for (const char* name : {"vornarj", "vorn", "vorncmd"}) {
    struct stat reader {};
    if (stat(JoinHost(programsDirectory, name).c_str(), &reader) == 0 && reader.st_dev == program.st_dev &&
        reader.st_ino == program.st_ino) {
      return true;
    }
  }
  return false;
}

AliasTableHandedDown::AliasTableHandedDown(bool toReader) {
  // Done before anything else, so that a program that is no reader, or a run without a table,
  // starts without the variable.
  unsetenv(kAliasTableVariable);
  if (!toReader) return;
  table_ = AliasTableToHandDown();
  if (!table_) return;
  struct stat info {};
  if (fstat(table_->fd(), &info) != 0) {
    // Dropped so that the destructor does not touch the flag of a descriptor that was never opened
    // to a child.
    table_ = nullptr;
    return;
  }
  // Inherited by this one program: closed on exec again afterwards.
  SetCloseOnExec(table_->fd(), false);
  // For descriptor 5, device 1 and inode 2048 this gives "5:1:2048", which ParseVariable takes
  // apart and Inherited compares with the file it finds at that descriptor.
  const std::string named = std::to_string(table_->fd()) + ":" + std::to_string(static_cast<std::uint64_t>(info.st_dev)) +
                            ":" + std::to_string(static_cast<std::uint64_t>(info.st_ino));
  setenv(kAliasTableVariable, named.c_str(), 1);
}

// The object must live until the program has been started: once it ends, neither the variable nor
// the descriptor is passed on.
AliasTableHandedDown::~AliasTableHandedDown() {
  unsetenv(kAliasTableVariable);
  if (table_) SetCloseOnExec(table_->fd(), true);
}

}  // namespace dos
