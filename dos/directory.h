// Host directories as DOS sees them: every entry with its DOS name and
// attributes, sorted by host name, kept in a small cache keyed by the host
// path. A cached listing is used again only while the directory is
// unchanged (same identity and modification time) and until
// InvalidateCache.
//
// Looking at every entry is most of the cost of a listing, and finding a
// path needs only the names, so a listing comes in two kinds: the names
// alone, or the names with the attributes and sizes. A names listing in the
// cache becomes a full one when one is asked for; the DOS names are the
// same in both, since they come from the host names alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

// What a listing holds besides the names.
enum class Detail {
  Names,  // the names, and which entries are directories and hidden;
          // no read-only attribute and no sizes
  Full,   // every attribute and the size of every file
};

struct HostEntry {
  std::string hostName;
  std::string dosName;
  std::string foldedName;  // the CP437 form upper-cased, for whole-name matches;
                           // empty where the name has no complete CP437 form
  std::uint8_t attributes = 0;  // in a names listing only kDirectory and kHidden
  std::uint64_t size = 0;       // 0 in a names listing
  bool isDirectory() const;
};

struct Listing {
  Detail detail = Detail::Full;
  std::vector<HostEntry> entries;  // sorted by host name, bytewise
  std::unordered_map<std::string_view, std::size_t> byDosName;

  const HostEntry* FindDos(std::string_view dosName) const;
  const HostEntry* FindHost(std::string_view hostName) const;
  // A whole host name, ignoring case (a to z); the first in order.
  const HostEntry* FindLongName(std::string_view upperCp437) const;
};

// The listing of a host directory with at least `detail`. Answers 0 with
// the listing, or the errno that reading it gave.
int ReadListing(const std::string& hostDir, Detail detail, std::shared_ptr<const Listing>& out);

// "dir" + "/" + "name", without doubling the root's slash.
std::string JoinHost(std::string_view dir, std::string_view name);

// The read-only attribute from a host file mode and owner: the user may not
// write it. Decided from the mode bits, so that it holds for root too.
bool ModeIsReadOnly(unsigned mode, unsigned owner, unsigned group);

}  // namespace dos
