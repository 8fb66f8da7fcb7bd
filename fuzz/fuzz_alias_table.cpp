// Fuzz target for the alias table a program inherits from its parent: the
// input is the table's bytes. Whatever comes, reading it must not fault,
// and a table it accepts must hold only names a directory can hold and
// DOS names, and come back whole when written out and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "dos/alias_table.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<std::vector<dos::DirectoryAliases>> table = dos::ParseAliasTable(bytes);
  if (!table) return 0;
  for (const dos::DirectoryAliases& directory : *table) {
    for (const auto& [hostName, alias] : directory.entries) {
      Check(!hostName.empty() && hostName.size() <= 255 && hostName.find('/') == std::string_view::npos);
      Check(dos::IsValidShortName(alias.view()) && dos::UpperAscii(alias.view()) == alias.view());
    }
  }
  const std::optional<std::vector<dos::DirectoryAliases>> again = dos::ParseAliasTable(dos::FormatAliasTable(*table));
  Check(again && dos::FormatAliasTable(*again) == dos::FormatAliasTable(*table));
  return 0;
}
