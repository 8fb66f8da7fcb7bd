// Finding a name in a host directory, asking the host first and reading
// the directory only where that cannot answer; and the DOS name of an entry.
#include "dos/name_lookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dos/directory_cache.h"
#include "dos/handed_aliases.h"
#include "dos/host_paths.h"
#include "dos/listing.h"

namespace dos {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

namespace {

bool EntryExists(const std::string& hostDir, std::string_view hostName) {
  struct stat info {};
  return lstat(JoinHost(hostDir, hostName).c_str(), &info) == 0;
}

// Asking the host for every case form of a name is cheaper than reading a
// large directory up to this many forms.
constexpr std::size_t kMostCaseForms = 256;

// Whether an ASCII name has at most kMostCaseForms case forms.
bool CaseFormsAreFew(std::string_view name) {
  const auto letters = std::count_if(name.begin(), name.end(),
                                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
  return letters < 64 && (std::size_t{1} << letters) <= kMostCaseForms;
}

// Every form of an ASCII name that differs from it in the case of a to z
// only, sorted; none when there are more than kMostCaseForms.
std::optional<std::vector<std::string>> CaseForms(std::string_view name) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters.push_back(i);
  }
  if (letters.size() >= 64 || (std::size_t{1} << letters.size()) > kMostCaseForms) return std::nullopt;
  std::vector<std::string> forms;
  for (std::size_t mask = 0; mask < (std::size_t{1} << letters.size()); ++mask) {
    std::string form(name);
    for (std::size_t bit = 0; bit < letters.size(); ++bit) {
      char& c = form[letters[bit]];
      c = (mask >> bit) & 1 ? UpperAscii(c) : LowerAscii(c);
    }
    forms.push_back(std::move(form));
  }
  std::sort(forms.begin(), forms.end());
  return forms;
}

// Whether no entry but `hostName` itself would take its own 8.3 name
// before it: none of its case forms that comes first in its fold
// (RankInFold) exists, and no other entry holds the name already. None
// where only a listing can tell.
std::optional<bool> FirstOfItsFold(const std::string& hostDir, std::string_view hostName, const ShortName& own,
                                   const DirectoryRecord& record) {
  if (!IsAscii(hostName)) return std::nullopt;
  if (record.listing) return std::nullopt;  // a listing knows better
  for (const auto& [pinnedHost, pinnedDos] : record.pinned) {
    if (pinnedDos.view() == own.view() && pinnedHost != hostName) return false;
  }
  // An own name with a tilde may be an inherited alias of another entry.
  if (own.view().find('~') != std::string_view::npos && InheritedAliases(record)) return std::nullopt;
  // The upper-case spelling comes first, then the lower-case one, then the
  // others in sorted order (RankInFold).
  const FoldRank rank = RankInFold(hostName);
  if (rank == FoldRank::Upper) return true;
  if (EntryExists(hostDir, UpperAscii(hostName))) return false;
  if (rank == FoldRank::Lower) return true;
  const std::string lower = LowerAscii(hostName);
  if (EntryExists(hostDir, lower)) return false;
  const std::optional<std::vector<std::string>> forms = CaseForms(hostName);
  if (!forms) return std::nullopt;
  for (const std::string& form : *forms) {
    if (form >= hostName) break;
    if (EntryExists(hostDir, form)) return false;
  }
  return true;
}

// The host forms of a typed name that are asked for first.
struct Spellings {
  std::string asTyped, upper, lower;
};

// `upperName` is `name` upper-cased: the host form of that is the host
// form upper-cased, since only ASCII letters change.
Spellings SpellingsOf(std::string_view name, std::string_view upperName) {
  Spellings spellings{Cp437ToHostName(name), Cp437ToHostName(upperName), {}};
  spellings.lower = LowerAscii(spellings.asTyped);
  return spellings;
}

// A directory of a few hundred entries at most, which one read lists:
// cheaper than asking for many names in it. What a directory's size says
// of its entries differs by file system; 16 KiB is a few blocks.
bool IsSmallDirectory(const std::string& hostDir) {
  constexpr off_t kSmallDirectory = 16 * 1024;
  struct stat info {};
  return stat(hostDir.c_str(), &info) == 0 && info.st_size <= kSmallDirectory;
}

// The first in sorted order of the case forms of `spellings` other than
// the three, each asked of the host; for a name with few case forms.
std::optional<std::string> FindOtherCaseForm(const std::string& hostDir, const Spellings& spellings) {
  const std::optional<std::vector<std::string>> forms = CaseForms(spellings.asTyped);
  if (!forms) return std::nullopt;
  for (const std::string& form : *forms) {
    if (form != spellings.asTyped && form != spellings.upper && form != spellings.lower && EntryExists(hostDir, form)) {
      return form;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindSpelling(const std::string& hostDir, const Spellings& spellings) {
  if (EntryExists(hostDir, spellings.asTyped)) return spellings.asTyped;
  if (spellings.upper != spellings.asTyped && EntryExists(hostDir, spellings.upper)) return spellings.upper;
  if (spellings.lower != spellings.asTyped && spellings.lower != spellings.upper &&
      EntryExists(hostDir, spellings.lower)) {
    return spellings.lower;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindCommonSpelling(const std::string& hostDir, std::string_view name) {
  if (!IsEntryName(name)) return std::nullopt;
  return FindSpelling(hostDir, SpellingsOf(name, UpperAscii(name)));
}

std::optional<std::string> FindWholeName(const std::string& hostDir, std::string_view name) {
  return FindWholeName(hostDir, name, UpperAscii(name));
}

std::optional<std::string> FindWholeName(const std::string& hostDir, std::string_view name, std::string_view upperName) {
  if (!IsEntryName(name)) return std::nullopt;
  const Spellings spellings = SpellingsOf(name, upperName);
  if (std::optional<std::string> common = FindSpelling(hostDir, spellings)) return common;
  // A large directory is asked for the other case forms where they are
  // few; a small one is read (and asked where it cannot be read).
  const bool fewForms = IsAscii(name) && CaseFormsAreFew(spellings.asTyped);
  if (fewForms && !IsSmallDirectory(hostDir)) return FindOtherCaseForm(hostDir, spellings);
  std::shared_ptr<const Listing> listing;
  if (ReadListing(hostDir, Detail::Names, listing) != 0) {
    if (fewForms) return FindOtherCaseForm(hostDir, spellings);
    return std::nullopt;  // a directory that may be searched but not read
  }
  const HostEntry* entry = listing->FindFolded(upperName);
  if (!entry) return std::nullopt;
  return std::string(listing->HostName(*entry));
}

std::optional<std::string> FindInSmallDirectory(const std::string& hostDir, std::string_view name) {
  if (!IsEntryName(name) || !IsSmallDirectory(hostDir)) return std::nullopt;
  std::shared_ptr<const Listing> listing;
  if (ReadListing(hostDir, Detail::Names, listing) != 0) return std::nullopt;
  const std::string upper = UpperAscii(name);
  const HostEntry* entry = listing->FindFolded(upper);
  if (!entry) entry = listing->FindDos(upper);
  if (!entry) return std::nullopt;
  return std::string(listing->HostName(*entry));
}

std::optional<std::string> FindByDosName(const std::string& hostDir, std::string_view dosName) {
  std::shared_ptr<const Listing> listing;
  if (ReadListing(hostDir, Detail::Names, listing) != 0) return std::nullopt;
  const HostEntry* entry = listing->FindDos(dosName);
  if (!entry) return std::nullopt;
  return std::string(listing->HostName(*entry));
}

namespace {

// The DOS name `hostName` has without reading `hostDir` whole: named before
// in this run, or its own 8.3 name that nothing before it takes.
std::optional<ShortName> KnownDosName(const std::string& hostDir, std::string_view hostName, DirectoryRecord& record,
                                      const struct stat& now) {
  // Named before in this run: the name stays.
  if (record.listing) {
    if (const HostEntry* entry = record.listing->FindHost(hostName)) {
      if (Fresh(record, now) || EntryExists(hostDir, hostName)) return record.listing->DosName(*entry);
    }
  }
  for (const auto& [pinnedHost, pinnedDos] : record.pinned) {
    if (pinnedHost == hostName) return pinnedDos;
  }
  if (const std::optional<AliasTable::Directory> inherited = InheritedAliases(record)) {
    if (const std::optional<ShortName> alias = inherited->AliasOf(hostName)) {
      record.pinned.emplace_back(std::string(hostName), *alias);
      return *alias;
    }
  }
  if (const std::optional<ShortName> own = OwnShortName(hostName)) {
    if (FirstOfItsFold(hostDir, hostName, *own, record) == true) {
      record.pinned.emplace_back(std::string(hostName), *own);
      return *own;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ShortName> DosNameWithoutListing(const std::string& hostDir, std::string_view hostName) {
  struct stat now {};
  DirectoryRecord* record = RecordOf(hostDir, now);
  if (!record) return std::nullopt;
  return KnownDosName(hostDir, hostName, *record, now);
}

ShortName DosNameOf(const std::string& hostDir, std::string_view hostName) {
  struct stat now {};
  if (DirectoryRecord* record = RecordOf(hostDir, now)) {
    std::optional<ShortName> known = KnownDosName(hostDir, hostName, *record, now);
    if (!known) {
      std::shared_ptr<const Listing> listing;
      if (ReadListing(hostDir, Detail::Names, listing) == 0) {
        if (const HostEntry* entry = listing->FindHost(hostName)) known = listing->DosName(*entry);
      }
    }
    if (known) {
      NoteNamedInPath(*record, hostName, *known);
      return *known;
    }
  }
  // A directory that cannot be listed still needs a name: the one it
  // would have alone.
  std::vector<ShortName> alone(1);
  AssignDosNames({hostName}, alone);
  return alone.front();
}

}  // namespace dos
