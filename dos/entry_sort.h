// A listing's entries sorted by host name (bytewise) while the directory
// is still read: each run of entries read is sorted by another thread as
// soon as it is complete, so that the sort of a large directory is mostly
// done when its last entry comes, and the sorted runs are merged then.
#pragma once

#include <cstddef>
#include <future>
#include <vector>

#include "dos/listing.h"

namespace dos {

// The names buffer of a listing ends in this many bytes past its last
// name, so that names are compared eight bytes at a time without a load
// past the buffer.
inline constexpr std::size_t kNamePadding = 8;

// Whether host name `a` comes before `b`, bytewise; both end at least
// kNamePadding bytes before the end of their buffer.
bool HostNameBefore(const char* a, std::size_t aLength, const char* b, std::size_t bLength);

class EntrySort {
 public:
  // For the entries of `listing` as they are appended, from none.
  explicit EntrySort(Listing& listing);
  ~EntrySort();
  EntrySort(const EntrySort&) = delete;
  EntrySort& operator=(const EntrySort&) = delete;

  // Before an entry and its name of `nameLength` bytes are appended: runs
  // being sorted are waited for where the append would move the names or
  // the entries.
  void BeforeAppend(std::size_t nameLength);
  // After an entry was appended: a run that is complete goes to be sorted
  // (its names are laid out again in its order, past its padding).
  void Appended();
  // After the last entry and the padding: every entry in order.
  void Finish();

 private:
  void StartRun(std::size_t from, std::size_t to);
  void WaitForRuns();

  Listing& listing_;
  std::size_t runsFrom_ = 0;     // entries before this are in runs handed out
  std::vector<std::future<void>> running_;
  bool inRuns_ = false;          // whether any run was handed out
};

}  // namespace dos
