// Find first/next over DOS names.
#include "dos/find.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "dos/host_paths.h"
#include "dos/listing.h"
#include "dos/names.h"
#include "dos/parts_ahead.h"
#include "dos/typed_paths.h"
#include "dos/wildcard.h"

namespace dos {

namespace {

constexpr std::uint8_t kSearchable = kHidden | kSystem | kDirectory;

// DOS finds an entry with hidden, system or directory bits only when the
// search asks for each of them.
bool Wanted(std::uint8_t entry, std::uint8_t asked) { return (entry & kSearchable & ~asked) == 0; }

// The DOS names of entries [from, to) that are wanted and match, in
// order; an empty name for each of the others.
void MatchingNames(const Listing& listing, const WildcardPattern& wildcard, std::uint8_t attributes, std::size_t from,
                   std::size_t to, std::vector<ShortName>& names) {
  constexpr std::size_t kAhead = 8;  // host names fetched ahead of the walk
  names.assign(to - from, ShortName{});
  CodedNames::Walk walk;
  for (std::size_t i = from; i < to; ++i) {
    if (i + kAhead < to) __builtin_prefetch(listing.HostName(listing.entries[i + kAhead]).data());
    const HostEntry& entry = listing.entries[i];
    if (!Wanted(entry.attributes, attributes)) continue;
    const ShortName dosName = listing.NameAt(i, walk);
    if (wildcard.Matches(dosName.view())) names[i - from] = dosName;
  }
}

// The entries of a listing whose DOS names match `pattern`, in its order,
// each with its DOS name. In a large listing a few other threads work out
// the names of the next parts while this one hands out those of the last.
void EachMatch(const Listing& listing, std::string_view pattern, std::uint8_t attributes,
               const std::function<void(const HostEntry&, std::string_view dosName)>& each) {
  if (!HasWildcard(pattern)) {
    const std::string dosName = UpperAscii(pattern);
    if (const HostEntry* entry = listing.FindDos(dosName); entry && Wanted(entry->attributes, attributes)) {
      each(*entry, dosName);
    }
    return;
  }
  const WildcardPattern wildcard(pattern);
  const std::size_t count = listing.entries.size();
  constexpr std::size_t kPart = 8192;
  const auto match = [&](std::size_t from, std::size_t to, std::vector<ShortName>& names) {
    MatchingNames(listing, wildcard, attributes, from, to, names);
  };
  PartsAhead<std::vector<ShortName>, decltype(match)> parts(count, kPart, match);
  while (parts.More()) {
    const std::size_t from = parts.From();
    const std::vector<ShortName>& names = parts.Next();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!names[i].empty()) each(listing.entries[from + i], names[i].view());
    }
  }
}

}  // namespace

ErrorNumber ForEachFound(const std::string& hostDir, bool atRoot, std::string_view pattern, std::uint8_t attributes,
                 bool namesOnly, const FoundEntry& each) {
  std::shared_ptr<const Listing> listing;
  if (const int error = ReadListing(hostDir, namesOnly ? Detail::Names : Detail::Full, listing); error != 0) {
    return ErrorFromErrno(Operation::Find, error);
  }
  if (pattern.empty()) return ErrorNumber::None;
  // "." and ".." in every directory but a drive's root.
  if (!atRoot && Wanted(kDirectory, attributes)) {
    if (WildcardMatch(pattern, ".")) each(".", kDirectory, 0);
    if (WildcardMatch(pattern, "..")) each("..", kDirectory, 0);
  }
  EachMatch(*listing, pattern, attributes,
            [&](const HostEntry& entry, std::string_view dosName) {
              each(dosName, entry.attributes, listing->Size(entry));
            });
  return ErrorNumber::None;
}

ErrorNumber FindFilesIn(const std::string& hostDirectory, std::string_view pattern, std::uint8_t attributes,
                        bool namesOnly, std::vector<DirEntry>& out) {
  out.clear();
  std::shared_ptr<const Listing> listing;
  if (const int error = ReadListing(hostDirectory, namesOnly ? Detail::Names : Detail::Full, listing); error != 0) {
    return ErrorFromErrno(Operation::Find, error);
  }
  if (pattern.empty()) return ErrorNumber::None;
  EachMatch(*listing, pattern, attributes, [&](const HostEntry& entry, std::string_view dosName) {
    out.push_back({std::string(dosName), entry.attributes, listing->Size(entry),
                   JoinHost(hostDirectory, listing->HostName(entry))});
  });
  return ErrorNumber::None;
}

}  // namespace dos
