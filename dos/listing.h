// Host directories as DOS sees them: a listing holds every entry of a
// directory with its DOS name and attributes, sorted by host name, in a
// compact form (eight bytes an entry besides the name; the DOS name is held
// as a code that the host name completes). Listings are kept per directory
// (device and inode, in the directory cache) for the whole run: a listing
// is read again when the directory changed (identity, modification or
// change time) or after InvalidateCache, and then every entry that is
// still there keeps the DOS name it had, so that a name once shown or
// resolved names the same entry for the rest of the run; new entries get
// the next free names.
//
// Looking at every entry is most of the cost of a listing, and finding a
// path needs only the names, so a listing comes in two kinds: the names
// alone, or the names with the attributes and sizes. The DOS names are the
// same in both, since they come from the host names alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/names.h"

namespace dos {

// What a listing holds besides the names.
enum class Detail {
  Names,  // the names, and which entries are directories and hidden;
          // no read-only attribute and no sizes
  Full,   // every attribute and the size of every file
};

// One entry of a listing: eight bytes besides its host name.
struct HostEntry {
  std::uint32_t nameOffset = 0;  // of the host name in the listing's names
  std::uint8_t nameLength = 0;   // host names are at most 255 bytes
  std::uint8_t attributes = 0;   // in a names listing only kDirectory and kHidden
  NameCode dosName = kNoName;    // its DOS name, told by the host name
  bool isDirectory() const;
};

struct Listing final : CodedNames {
  Detail detail = Detail::Full;
  // Every name as the directory gives it alone, from its sorted entries:
  // another program that reads the directory unchanged names it alike.
  bool fromDirectoryAlone = false;
  std::string names;               // the host names, where the sort laid them out
  std::vector<HostEntry> entries;  // sorted by host name, bytewise
  std::vector<std::uint64_t> sizes;  // of each entry in a full listing (0 but for files)

  std::string_view HostName(const HostEntry& entry) const {
    return {names.data() + entry.nameOffset, entry.nameLength};
  }
  ShortName DosName(const HostEntry& entry) const;
  std::uint64_t Size(const HostEntry& entry) const;
  const HostEntry* FindDos(std::string_view dosName) const;
  const HostEntry* FindHost(std::string_view hostName) const;
  // The first entry in order whose CP437 form upper-cased is `upperCp437`.
  const HostEntry* FindFolded(std::string_view upperCp437) const;

  std::size_t Count() const override { return entries.size(); }
  std::string_view HostNameAt(std::size_t i) const override { return HostName(entries[i]); }
  NameCode CodeAt(std::size_t i) const override { return entries[i].dosName; }
  void SetCode(std::size_t i, NameCode code) override { entries[i].dosName = code; }

 private:
  // Entry indices sorted by DOS name, made when a DOS name is first
  // looked up (a listing shown whole needs none).
  mutable std::vector<std::uint32_t> byDosName_;
};

// The listing of a host directory with at least `detail`. Answers 0 with
// the listing, or the errno that reading it gave.
int ReadListing(const std::string& hostDir, Detail detail, std::shared_ptr<const Listing>& out);

// The read-only attribute from a host file mode and owner: the user may not
// write it. Decided from the mode bits, so that it holds for root too.
// Directories never carry it: on DOS they have the directory attribute
// alone.
bool ModeIsReadOnly(unsigned mode, unsigned owner, unsigned group);

}  // namespace dos
