// Sorting a listing's entries by host name as they are read: runs sorted by
// other threads during the read, then merged a level at a time, the pairs
// of a level side by side, with room for the smaller run of each pair.
#include "dos/entry_sort.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

namespace dos {

namespace {

// Entries a run holds: a run's names stay in the cache while it is sorted.
constexpr std::size_t kRun = 65536;

std::uint64_t BigEndianAt(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return __builtin_bswap64(word);
}

// The order of entries by their names in `names`.
struct ByName {
  const char* names;
  bool operator()(const HostEntry& a, const HostEntry& b) const {
    return HostNameBefore(names + a.nameOffset, a.nameLength, names + b.nameOffset, b.nameLength);
  }
};

// Sorts entries [from, to); a large range is split around its middle
// element and the two halves sorted by two threads at once, `depth` times
// over, in place.
void SortRange(ByName byName, HostEntry* from, HostEntry* to, int depth) {
  constexpr std::ptrdiff_t kSplitAbove = 16384;
  if (depth == 0 || to - from <= kSplitAbove) {
    std::sort(from, to, byName);
    return;
  }
  HostEntry* middle = from + (to - from) / 2;
  std::nth_element(from, middle, to, byName);
  std::thread left;
  try {
    left = std::thread(SortRange, byName, from, middle, depth - 1);
  } catch (const std::system_error&) {
    SortRange(byName, from, middle, 0);  // no thread to be had: here
  }
  SortRange(byName, middle, to, depth - 1);
  if (left.joinable()) left.join();
}

// Memory of its own for the while of a sort, mapped and given back at
// once: memory freed through an allocator would stay with the program
// (another thread's, or past the size the allocator maps from then on).
class Scratch {
 public:
  explicit Scratch(std::size_t bytes) : bytes_(bytes) {
    if (bytes == 0) return;
    void* const mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) at_ = mapped;
  }
  ~Scratch() {
    if (at_) munmap(at_, bytes_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  // None where the host has no memory to map.
  template <typename T>
  T* As() const {
    return static_cast<T*>(at_);
  }

 private:
  std::size_t bytes_;
  void* at_ = nullptr;
};

// Sorts the run [first, last) of entries read one after another, whose
// names lie one after another in `names`, and then lays out their names
// in the run's new order, so that walks in order read them in sequence.
void SortRun(char* names, HostEntry* first, HostEntry* last) {
  if (first == last) return;
  const std::size_t from = first->nameOffset;
  const std::size_t to = last[-1].nameOffset + last[-1].nameLength;
  std::sort(first, last, ByName{names});
  const Scratch scratch(to - from);
  char* const inOrder = scratch.As<char>();
  if (!inOrder) return;  // sorted, its names where they were read
  std::size_t at = 0;
  for (HostEntry* entry = first; entry != last; ++entry) {
    std::memcpy(inOrder + at, names + entry->nameOffset, entry->nameLength);
    entry->nameOffset = static_cast<std::uint32_t>(from + at);
    at += entry->nameLength;
  }
  std::memcpy(names + from, inOrder, at);
}

// Threads that sort or merge side by side: as many as there are cores, up
// to four (past them the memory, not the cores, sets the pace).
unsigned Workers() { return std::min(4u, std::max(1u, std::thread::hardware_concurrency())); }

// Merges the sorted ranges [from, middle) and [middle, to) in place, the
// smaller of the two first copied to `room`: from the front where it is
// the first, from the back where it is the second, so that no entry is
// written over before it is read.
void MergeRuns(ByName byName, HostEntry* from, HostEntry* middle, HostEntry* to, HostEntry* room) {
  if (middle == from || middle == to || !byName(*middle, middle[-1])) return;  // already in order
  if (middle - from <= to - middle) {
    HostEntry* const roomEnd = std::copy(from, middle, room);
    HostEntry* a = room;  // the first run, in the room
    HostEntry* b = middle;
    HostEntry* out = from;
    while (a != roomEnd) {
      if (b != to && byName(*b, *a)) {
        *out++ = *b++;
      } else {
        *out++ = *a++;
      }
    }
    return;
  }
  HostEntry* const roomEnd = std::copy(middle, to, room);
  HostEntry* a = middle;  // the first run, taken from its end
  HostEntry* b = roomEnd;  // the second run, in the room, from its end
  HostEntry* out = to;
  while (b != room) {
    if (a != from && byName(b[-1], a[-1])) {
      *--out = *--a;
    } else {
      *--out = *--b;
    }
  }
}

// Merges the sorted runs of kRun entries of `entries` (the last may be
// shorter) into one, a level at a time.
void MergeAll(ByName byName, std::vector<HostEntry>& entries) {
  const std::size_t count = entries.size();
  if (count <= kRun) return;
  struct Pair {
    std::size_t from, middle, to, room;
  };
  // The pairs of runs of a level, each with its place in the room, which
  // holds the smaller run of each (at most half the entries); answers the
  // room the level needs.
  std::vector<Pair> pairs;
  const auto pairsOfLevel = [&](std::size_t width) {
    pairs.clear();
    std::size_t used = 0;
    for (std::size_t from = 0; from + width < count; from += 2 * width) {
      const std::size_t middle = from + width, to = std::min(from + 2 * width, count);
      pairs.push_back({from, middle, to, used});
      used += std::min(middle - from, to - middle);
    }
    return used;
  };
  std::size_t roomNeeded = 0;
  for (std::size_t width = kRun; width < count; width *= 2) roomNeeded = std::max(roomNeeded, pairsOfLevel(width));
  const Scratch scratch(roomNeeded * sizeof(HostEntry));
  HostEntry* const room = scratch.As<HostEntry>();
  if (!room) {
    // No room to be had: sorted whole, in place.
    std::sort(entries.begin(), entries.end(), byName);
    return;
  }
  for (std::size_t width = kRun; width < count; width *= 2) {
    pairsOfLevel(width);
    std::atomic<std::size_t> next{0};
    const auto mergePairs = [&] {
      for (std::size_t i = next++; i < pairs.size(); i = next++) {
        const Pair& pair = pairs[i];
        HostEntry* const base = entries.data();
        MergeRuns(byName, base + pair.from, base + pair.middle, base + pair.to, room + pair.room);
      }
    };
    std::vector<std::thread> helpers;
    const std::size_t helpersWanted = std::min<std::size_t>(Workers(), pairs.size()) - 1;
    helpers.reserve(helpersWanted);  // no thread started is left unjoined by a failed growth
    for (std::size_t i = 0; i < helpersWanted; ++i) {
      try {
        helpers.emplace_back(mergePairs);
      } catch (const std::system_error&) {
        break;  // the pairs left are merged here
      }
    }
    mergePairs();
    for (std::thread& helper : helpers) helper.join();
  }
}

}  // namespace

bool HostNameBefore(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
  const std::size_t common = std::min(aLength, bLength);
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    const std::uint64_t x = BigEndianAt(a + i), y = BigEndianAt(b + i);
    if (x != y) return x < y;
  }
  if (i < common) {
    // The bytes that remain, in the high end of the words.
    const std::uint64_t keep = ~std::uint64_t{0} << (8 * (8 - (common - i)));
    const std::uint64_t x = BigEndianAt(a + i) & keep, y = BigEndianAt(b + i) & keep;
    if (x != y) return x < y;
  }
  return aLength < bLength;
}

EntrySort::EntrySort(Listing& listing) : listing_(listing) {}

EntrySort::~EntrySort() { WaitForRuns(); }

void EntrySort::BeforeAppend(std::size_t nameLength) {
  const bool entriesMove = listing_.entries.size() == listing_.entries.capacity();
  const bool namesMove = listing_.names.size() + nameLength > listing_.names.capacity();
  if (entriesMove || namesMove) WaitForRuns();
}

void EntrySort::Appended() {
  std::vector<HostEntry>& entries = listing_.entries;
  if (entries.size() - runsFrom_ < kRun) return;
  // A name is compared eight bytes at a time: each run's names end in
  // padding of their own, which no other run's sort writes.
  BeforeAppend(kNamePadding);
  listing_.names.append(kNamePadding, '\0');
  StartRun(runsFrom_, entries.size());
  runsFrom_ = entries.size();
}

void EntrySort::StartRun(std::size_t from, std::size_t to) {
  inRuns_ = true;
  HostEntry* const first = listing_.entries.data() + from;
  HostEntry* const last = listing_.entries.data() + to;
  char* const names = listing_.names.data();
  try {
    running_.push_back(std::async(std::launch::async, SortRun, names, first, last));
  } catch (const std::system_error&) {
    SortRun(names, first, last);  // no thread to be had: here
  }
}

void EntrySort::WaitForRuns() {
  for (std::future<void>& run : running_) run.wait();
  running_.clear();
}

void EntrySort::Finish() {
  const ByName byName{listing_.names.data()};
  std::vector<HostEntry>& entries = listing_.entries;
  if (!inRuns_) {
    // Too few entries for a run: sorted now, by a few threads where many.
    const unsigned workers = Workers();
    const int depth = entries.size() > 16384 ? (workers >= 4 ? 2 : workers >= 2 ? 1 : 0) : 0;
    SortRange(byName, entries.data(), entries.data() + entries.size(), depth);
    return;
  }
  SortRun(listing_.names.data(), entries.data() + runsFrom_, entries.data() + entries.size());
  WaitForRuns();
  MergeAll(byName, entries);
}

}  // namespace dos
