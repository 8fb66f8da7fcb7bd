// Host directories as DOS sees them: every entry with its DOS name and
// attributes, sorted by host name, kept in a small cache keyed by the host
// path. A cached listing is used again only while the directory is
// unchanged (same identity and modification time) and until
// InvalidateCache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::dos {

struct HostEntry {
  std::string hostName;
  std::string dosName;
  std::string foldedName;  // the CP437 form upper-cased, for whole-name matches;
                           // empty where the name has no complete CP437 form
  std::uint8_t attributes = 0;
  std::uint64_t size = 0;
  bool isDirectory() const;
};

struct Listing {
  std::vector<HostEntry> entries;  // sorted by host name, bytewise
  std::unordered_map<std::string_view, std::size_t> byDosName;

  const HostEntry* FindDos(std::string_view dosName) const;
  const HostEntry* FindHost(std::string_view hostName) const;
  // A whole host name, ignoring case (a to z); the first in order.
  const HostEntry* FindLongName(std::string_view upperCp437) const;
};

// The listing of a host directory. Answers 0 with the listing, or the
// errno that reading it gave.
int ReadListing(const std::string& hostDir, std::shared_ptr<const Listing>& out);

// "dir" + "/" + "name", without doubling the root's slash.
std::string JoinHost(std::string_view dir, std::string_view name);

// The read-only attribute from a host file mode and owner: the user may not
// write it. Decided from the mode bits, so that it holds for root too.
bool ModeIsReadOnly(unsigned mode, unsigned owner, unsigned group);

}  // namespace platform::dos
