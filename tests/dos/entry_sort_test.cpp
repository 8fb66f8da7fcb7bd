// The sort of a listing's entries as they are read: runs sorted apart and
// merged must give exactly the bytewise order of the whole, with every
// entry still naming its own name after the names were laid out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dos/entry_sort.h"
#include "dos/listing.h"

namespace {

// Appends `names` to a listing as a directory read does, then sorts.
dos::Listing SortedAsRead(const std::vector<std::string>& names, bool reserve) {
  dos::Listing listing;
  if (reserve) {
    listing.names.reserve(names.size() * 40);
    listing.entries.reserve(names.size());
  }
  dos::EntrySort sort(listing);
  for (const std::string& name : names) {
    sort.BeforeAppend(name.size());
    dos::HostEntry& entry = listing.entries.emplace_back();
    entry.nameOffset = static_cast<std::uint32_t>(listing.names.size());
    entry.nameLength = static_cast<std::uint8_t>(name.size());
    listing.names.append(name);
    sort.Appended();
  }
  sort.BeforeAppend(dos::kNamePadding);
  listing.names.append(dos::kNamePadding, '\0');
  sort.Finish();
  return listing;
}

// Names a comparison sort meets at its worst: one long base shared by
// all, ends that are prefixes of one another, names that differ only by
// case, bytes from 0x80 up and invalid UTF-8, and every length to 255.
std::vector<std::string> HardNames(std::size_t count) {
  std::mt19937 random(23);
  const std::string base(200, 'n');
  const std::vector<std::string> tails = {"", "a", "A", "ab", "aB", "Ab", "\x80", "\xff", "\xc3\xa9", "\xc3",
                                          "\xe6\x97\xa5", "~1", ".txt", ".TXT", "\x01", " "};
  std::vector<std::string> names;
  for (std::size_t i = 0; names.size() < count; ++i) {
    std::string name;
    switch (random() % 6) {
      case 0:  // a long shared base, then a number of varying length
        name = base.substr(0, 180 + random() % 20) + std::to_string(random() % 100000);
        break;
      case 1:  // short names with bytes of every value
        for (std::size_t k = 1 + random() % 12; k > 0; --k) name += static_cast<char>(1 + random() % 255);
        break;
      case 2:  // the same name in two cases
        name = "Name " + std::to_string(i);
        names.push_back("NAME " + std::to_string(i));
        break;
      case 3:  // names that end where another goes on
        name = base.substr(0, random() % 255);
        break;
      default:  // a common stem and a tail from the table
        name = "long file name " + std::to_string(random() % 5000) + tails[random() % tails.size()];
        break;
    }
    if (name.empty() || name.size() > 255) continue;
    names.push_back(std::move(name));
  }
  // A directory holds each name once.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::shuffle(names.begin(), names.end(), random);
  return names;
}

TEST(EntrySort, GivesTheBytewiseOrderOfTheWhole) {
  // Below one run, a few runs and a short last one, and past many runs;
  // with room reserved and growing as it reads (the sort waits for its
  // runs before the names move).
  for (const std::size_t count : {std::size_t{3}, std::size_t{40000}, std::size_t{150000}, std::size_t{400000}}) {
    for (const bool reserve : {true, false}) {
      const std::vector<std::string> names = HardNames(count);
      std::vector<std::string> expected = names;
      std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return std::string_view(a) < std::string_view(b);
      });
      const dos::Listing listing = SortedAsRead(names, reserve);
      ASSERT_EQ(listing.entries.size(), expected.size()) << count;
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < expected.size(); ++i) wrong += listing.HostName(listing.entries[i]) != expected[i];
      EXPECT_EQ(wrong, 0u) << count << " entries, reserved " << reserve;
    }
  }
}

TEST(EntrySort, ComparesAsUnsignedBytes) {
  struct Case {
    std::string a, b;
  };
  const std::vector<Case> before = {
      {"a", "b"}, {"A", "a"}, {"ab", "abc"}, {"abcdefgh", "abcdefghi"}, {"abcdefg\x7f", "abcdefg\x80"},
      {"\x7f", "\x80"}, {"z", "\xc3\xa9"}, {"\xc3", "\xc3\xa9"}, {std::string(16, 'x'), std::string(17, 'x')},
      {std::string(15, 'x') + "a", std::string(15, 'x') + "b"},
  };
  for (const Case& c : before) {
    std::string buffer = c.a + c.b + std::string(dos::kNamePadding, '\0');
    const char* a = buffer.data();
    const char* b = buffer.data() + c.a.size();
    EXPECT_TRUE(dos::HostNameBefore(a, c.a.size(), b, c.b.size())) << c.a << " < " << c.b;
    EXPECT_FALSE(dos::HostNameBefore(b, c.b.size(), a, c.a.size())) << c.b << " < " << c.a;
    EXPECT_FALSE(dos::HostNameBefore(a, c.a.size(), a, c.a.size())) << c.a;
  }
}

}  // namespace
