// Fuzz target for the alias table a program inherits from its parent: the
// input is the table's bytes. Whatever comes, searching it in place must
// not fault; a directory it accepts whole holds only names a directory can
// hold and DOS names, answers each look-up alike, and comes back whole
// when written out and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/alias_table.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const dos::AliasTable table(bytes);
  std::vector<dos::DirectoryAliases> accepted;
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  for (const auto& [device, inode] : table.Directories()) {
    // An identity listed twice is found as one directory, taken once.
    if (!seen.emplace(device, inode).second) continue;
    const std::optional<dos::AliasTable::Directory> directory = table.Find(device, inode);
    if (!directory) continue;
    const auto entries = directory->Entries();
    if (!entries) continue;
    dos::DirectoryAliases aliases{device, inode, {}, directory->AsTheDirectoryGives()};
    Check(!aliases.asTheDirectoryGives || entries->empty());
    for (const auto& [hostName, alias] : *entries) {
      Check(!hostName.empty() && hostName.size() <= 255 && hostName.find('/') == std::string_view::npos);
      Check(dos::IsValidShortName(alias.view()) && dos::UpperAscii(alias.view()) == alias.view());
      // A whole directory that checks out answers each look-up in place alike.
      const std::optional<dos::ShortName> found = directory->AliasOf(hostName);
      Check(found && found->view() == alias.view());
      aliases.entries.emplace_back(std::string(hostName), alias);
    }
    accepted.push_back(std::move(aliases));
  }
  // What was accepted comes back whole when written out and read again.
  const std::string again = dos::FormatAliasTable(accepted);
  const dos::AliasTable reread(again);
  for (const dos::DirectoryAliases& directory : accepted) {
    const std::optional<dos::AliasTable::Directory> found = reread.Find(directory.device, directory.inode);
    Check(found.has_value());
    const auto entries = found->Entries();
    Check(entries && entries->size() == directory.entries.size());
    Check(found->AsTheDirectoryGives() == directory.asTheDirectoryGives);
  }
  return 0;
}
