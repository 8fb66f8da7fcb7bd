// DOS names for host entries and the alias generator.
#include "dos/names.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dos/parts_ahead.h"
#include "terminal/cp437.h"

namespace dos {

namespace {

bool IsDosName(std::string_view name) {
  for (unsigned char c : name) {
    if (!IsDosNameChar(c)) return false;
  }
  return true;
}

bool IsAsciiName(std::string_view name) {
  // Eight bytes at a time: no byte with its top bit set.
  std::size_t i = 0;
  std::uint64_t high = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + i, sizeof word);
    high |= word;
  }
  for (; i < name.size(); ++i) high |= static_cast<unsigned char>(name[i]);
  return (high & 0x8080808080808080ULL) == 0;
}

// Each byte upper-cased where it may stand in a name, else 0: one look
// for what the alias generator keeps of a character.
const std::array<std::uint8_t, 256>& NameCharsUpper() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> upper{};
    for (int c = 0; c < 256; ++c) {
      const auto u = static_cast<std::uint8_t>(UpperAscii(static_cast<char>(c)));
      upper[static_cast<std::size_t>(c)] = IsDosNameChar(u) ? u : 0;
    }
    return upper;
  }();
  return table;
}

// Up to `Limit` name characters, held in place.
template <std::size_t Limit>
struct PartChars {
  std::array<char, Limit> bytes{};
  std::uint8_t length = 0;
  std::string_view view() const { return {bytes.data(), length}; }
};

// The name characters of `part`, upper-cased, at most `Limit` of them.
template <std::size_t Limit>
PartChars<Limit> ValidChars(std::string_view part) {
  PartChars<Limit> kept;
  const std::array<std::uint8_t, 256>& nameChars = NameCharsUpper();
  for (const unsigned char c : part) {
    if (kept.length == Limit) break;
    if (const std::uint8_t upper = nameChars[c]) kept.bytes[kept.length++] = static_cast<char>(upper);
  }
  return kept;
}

struct AliasParts {
  PartChars<6> base;  // up to 6 name characters
  PartChars<3> ext;   // up to 3
};

// Leading dots go (".bashrc" -> BASHRC); the extension is what follows the
// last dot of the rest.
AliasParts AliasPartsOf(std::string_view cp437Name) {
  std::size_t start = cp437Name.find_first_not_of('.');
  if (start == std::string_view::npos) start = cp437Name.size();
  const std::string_view rest = cp437Name.substr(start);
  const std::size_t dot = rest.rfind('.');
  AliasParts parts;
  if (dot == std::string_view::npos) {
    parts.base = ValidChars<6>(rest);
  } else {
    parts.base = ValidChars<6>(rest.substr(0, dot));
    parts.ext = ValidChars<3>(rest.substr(dot + 1));
  }
  return parts;
}

ShortName AliasFor(const AliasParts& parts, unsigned number) {
  char digits[12];
  std::size_t digitCount = 0;
  do {
    digits[digitCount++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  const std::size_t tailLength = digitCount + 1;  // "~N"
  char alias[32];
  std::size_t length = std::min<std::size_t>(parts.base.length, 8 - std::min<std::size_t>(tailLength, 8));
  std::copy_n(parts.base.bytes.begin(), length, alias);
  alias[length++] = '~';
  while (digitCount != 0) alias[length++] = digits[--digitCount];
  if (parts.ext.length != 0) {
    alias[length++] = '.';
    std::copy_n(parts.ext.bytes.begin(), parts.ext.length, alias + length);
    length += parts.ext.length;
  }
  return ShortName::Of({alias, length});
}

}  // namespace

namespace {

// Code page 437's lower-case letters that have an upper case there, and it.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 10> kCasePairs = {{
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
    {0xE5, 0xE4},  // σ Σ
    {0xED, 0xE8},  // φ Φ
}};

const std::array<char, 256>& FoldTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> fold{};
    for (int c = 0; c < 256; ++c) fold[static_cast<std::size_t>(c)] = UpperAscii(static_cast<char>(c));
    for (const auto& [lower, upper] : kCasePairs) fold[lower] = static_cast<char>(upper);
    return fold;
  }();
  return table;
}

}  // namespace

char FoldCase(char c) { return FoldTable()[static_cast<unsigned char>(c)]; }

std::string FoldCase(std::string_view cp437) {
  std::string folded(cp437);
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

bool IsRefusedInName(std::uint8_t c) {
  return c < 32 || std::string_view("\"+,:;<=>[]|").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDosNameChar(std::uint8_t c) {
  // Asked of every character of every name read: one look in a table.
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> nameChar{};
    for (int i = 0; i < 256; ++i) {
      const auto b = static_cast<std::uint8_t>(i);
      // Wildcards, separators and the dot stand between names, never in one.
      nameChar[b] = b > ' ' && b != 127 && b != 255 && !IsRefusedInName(b) &&
                    std::string_view("*?/\\.").find(static_cast<char>(b)) == std::string_view::npos;
    }
    return nameChar;
  }();
  return table[c];
}

namespace {

// The CP437 form with `gap` for each character that has none.
std::string Cp437Form(std::string_view hostName, bool& complete, std::optional<char> gap) {
  std::string bytes;
  complete = true;
  std::size_t pos = 0;
  while (pos < hostName.size()) {
    if (static_cast<unsigned char>(hostName[pos]) < 0x80) {
      bytes += hostName[pos++];
      continue;
    }
    const std::optional<char32_t> code = terminal::DecodeUtf8(hostName, pos);
    if (!code) {
      complete = false;
      if (gap) bytes += *gap;
    } else if (*code < 0x80) {
      bytes += static_cast<char>(*code);
    } else if (const std::optional<std::uint8_t> byte = terminal::UnicodeToCp437(*code)) {
      bytes += static_cast<char>(*byte);
    } else {
      complete = false;
      if (gap) bytes += *gap;
    }
  }
  return bytes;
}

}  // namespace

std::string HostNameToCp437(std::string_view hostName, bool& complete) {
  return Cp437Form(hostName, complete, std::nullopt);
}

std::string Cp437ToHostName(std::string_view dosName) {
  std::string host;
  for (unsigned char c : dosName) {
    if (c < 0x80) {
      host += static_cast<char>(c);
    } else {
      terminal::AppendUtf8(terminal::Cp437ToUnicode(c), host);
    }
  }
  return host;
}

bool IsValidShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8 || !IsDosName(base)) return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= 3 && IsDosName(ext);
}

ShortName ShortName::Of(std::string_view name) {
  ShortName shortName;
  shortName.length = static_cast<std::uint8_t>(std::min(name.size(), shortName.bytes.size()));
  std::copy_n(name.begin(), shortName.length, shortName.bytes.begin());
  return shortName;
}

std::optional<ShortName> OwnShortName(std::string_view hostName) {
  // A UTF-8 name longer than this has more than 12 characters.
  if (hostName.size() > kLongestShortName * 3) return std::nullopt;
  if (hostName.size() <= kLongestShortName && IsAsciiName(hostName)) {
    // Most names: the CP437 form is the name itself.
    ShortName name = ShortName::Of(hostName);
    for (std::uint8_t i = 0; i < name.length; ++i) name.bytes[i] = UpperAscii(name.bytes[i]);
    if (!IsValidShortName(name.view())) return std::nullopt;
    return name;
  }
  if (IsAsciiName(hostName)) return std::nullopt;  // longer than 12
  bool complete = false;
  const std::string upper = UpperAscii(Cp437Form(hostName, complete, '\x01'));
  if (!complete || !IsValidShortName(upper)) return std::nullopt;
  return ShortName::Of(upper);
}

FoldRank RankInFold(std::string_view hostName) {
  const auto has = [&](char from, char to) {
    return std::any_of(hostName.begin(), hostName.end(), [&](char c) { return c >= from && c <= to; });
  };
  if (!has('a', 'z')) return FoldRank::Upper;
  if (!has('A', 'Z')) return FoldRank::Lower;
  return FoldRank::Mixed;
}

namespace {

// The alias parts of a host name. Characters without a CP437 form hold
// their place (as a byte no name takes), so that "\u65e5.txt" does not
// read as a dot file.
AliasParts AliasPartsOfHost(std::string_view hostName) {
  if (IsAsciiName(hostName)) return AliasPartsOf(hostName);
  bool complete = false;
  return AliasPartsOf(Cp437Form(hostName, complete, '\x01'));
}

// The alias number `name` has as an alias of `hostName`; 0 where it is none.
unsigned AliasNumberOf(std::string_view hostName, const ShortName& name) {
  const std::string_view view = name.view();
  const std::size_t tilde = view.find('~');
  if (tilde == std::string_view::npos) return 0;
  constexpr unsigned kMostDigits = 7;  // "X~NNNNNNN": a name part of eight
  unsigned number = 0, digits = 0;
  for (std::size_t i = tilde + 1; i < view.size() && view[i] != '.'; ++i) {
    if (view[i] < '0' || view[i] > '9' || ++digits > kMostDigits) return 0;
    number = number * 10 + static_cast<unsigned>(view[i] - '0');
  }
  if (number == 0) return 0;
  return AliasFor(AliasPartsOfHost(hostName), number).view() == view ? number : 0;
}

// Where entry `index` is or would be in a list held by entry index.
template <typename Held>
auto HeldAt(Held& held, std::size_t index) {
  return std::lower_bound(held.begin(), held.end(), index,
                          [](const auto& entry, std::size_t wanted) { return entry.first < wanted; });
}

// Holds `value` for entry `index` in a list held by entry index.
template <typename Held, typename Value>
void Hold(Held& held, std::size_t index, const Value& value) {
  // Entries are mostly named in order: past the last, no search.
  if (held.empty() || held.back().first < index) {
    held.push_back({static_cast<std::uint32_t>(index), value});
    return;
  }
  const auto at = HeldAt(held, index);
  if (at != held.end() && at->first == index) {
    at->second = value;
  } else {
    held.insert(at, {static_cast<std::uint32_t>(index), value});
  }
}

// Drops what a list held by entry index holds for entry `index`.
template <typename Held>
void Release(Held& held, std::size_t index) {
  const auto at = HeldAt(held, index);
  if (at != held.end() && at->first == index) held.erase(at);
}

}  // namespace

ShortName CodedNames::NameAt(std::size_t i) const {
  Walk walk{Walk::kUnknown, Walk::kUnknown};
  return NameAt(i, walk);
}

ShortName CodedNames::NameAt(std::size_t i, Walk& walk) const {
  // What is held aside for entry `i`, stepping on from `at`.
  const auto heldFor = [i](const auto& held, std::size_t& at) -> const auto* {
    // A few steps on; else (or back, or from nowhere) looked up.
    constexpr std::size_t kSteps = 8;
    std::size_t steps = 0;
    if (at <= held.size() && (at == 0 || held[at - 1].first < i)) {
      while (at < held.size() && held[at].first < i && steps++ < kSteps) ++at;
    }
    if (at > held.size() || (at > 0 && held[at - 1].first >= i) || (at < held.size() && held[at].first < i)) {
      at = static_cast<std::size_t>(HeldAt(held, i) - held.begin());
    }
    return at < held.size() && held[at].first == i ? &held[at].second : nullptr;
  };
  const NameCode code = CodeAt(i);
  if (code == kOwnName) {
    const std::string_view hostName = HostNameAt(i);
    if (hostName.size() <= kLongestShortName && IsAsciiName(hostName)) {
      // Found valid when it was given: its letters upper-cased.
      ShortName name = ShortName::Of(hostName);
      for (std::uint8_t c = 0; c < name.length; ++c) name.bytes[c] = UpperAscii(name.bytes[c]);
      return name;
    }
    if (const std::optional<ShortName> own = OwnShortName(hostName)) return *own;
  } else if (code == kNameAside) {
    if (const ShortName* name = heldFor(aside, walk.aside)) return *name;
  } else if (code == kAliasNumberAside) {
    if (const std::uint32_t* number = heldFor(asideNumbers, walk.asideNumbers)) {
      return AliasFor(AliasPartsOfHost(HostNameAt(i)), *number);
    }
  } else if (code != kNoName) {
    return AliasFor(AliasPartsOfHost(HostNameAt(i)), code);
  }
  return ShortName{};
}

void CodedNames::Give(std::size_t i, const ShortName& name) {
  const std::string_view hostName = HostNameAt(i);
  const std::optional<ShortName> own = OwnShortName(hostName);
  if (own && own->view() == name.view()) {
    ReleaseAside(i);
    return SetCode(i, kOwnName);
  }
  if (const unsigned number = AliasNumberOf(hostName, name)) return GiveAlias(i, number);
  if (CodeAt(i) == kAliasNumberAside) Release(asideNumbers, i);
  Hold(aside, i, name);
  SetCode(i, kNameAside);
}

void CodedNames::GiveAlias(std::size_t i, unsigned number) {
  if (number <= kMostAliasNumber) {
    ReleaseAside(i);
    return SetCode(i, static_cast<NameCode>(number));
  }
  if (CodeAt(i) == kNameAside) Release(aside, i);
  Hold(asideNumbers, i, static_cast<std::uint32_t>(number));
  SetCode(i, kAliasNumberAside);
}

void CodedNames::ReleaseAside(std::size_t i) {
  if (CodeAt(i) == kNameAside) Release(aside, i);
  if (CodeAt(i) == kAliasNumberAside) Release(asideNumbers, i);
}

namespace {

// The DOS names taken in one directory: an open-addressing set of entry
// indices (a few bytes an entry), with a byte of each name's hash in a
// table of its own that the search walks (small enough to stay in the
// cache); names are worked out from their codes only where two hash bytes
// agree.
class TakenNames {
 public:
  TakenNames(const CodedNames& entries, std::size_t expected) : entries_(entries) {
    capacity_ = expected + expected / 4 + 16;
    // Three bytes an index where they do (below 16 million entries).
    width_ = capacity_ < (std::size_t{1} << 24) ? 3 : 4;
    slots_.resize(capacity_ * width_);
    tags_.assign(capacity_, kEmpty);
  }
  static std::size_t Hash(const ShortName& name) { return std::hash<std::string_view>{}(name.view()); }
  // Fetches where `name` of `hash` goes ahead of taking it: a large
  // directory's set is far bigger than the cache.
  void FetchAhead(std::size_t hash) const {
    const std::size_t slot = hash % capacity_;
    __builtin_prefetch(&tags_[slot]);
    __builtin_prefetch(&slots_[slot * width_], 1);
  }
  // Takes `name` for entry `index`; false when another holds it already.
  bool Take(const ShortName& name, std::uint32_t index) { return Take(name, Hash(name), index); }
  bool Take(const ShortName& name, std::size_t hash, std::uint32_t index) {
    // 1 to 255: 0 marks a free slot.
    const auto tag = static_cast<std::uint8_t>(1 + (hash >> (sizeof hash * 8 - 8)) % 255);
    std::size_t slot = hash % capacity_;
    while (tags_[slot] != kEmpty) {
      if (tags_[slot] == tag && entries_.NameAt(Holder(slot)).view() == name.view()) return false;
      if (++slot == capacity_) slot = 0;
    }
    for (std::size_t byte = 0; byte < width_; ++byte) {
      slots_[slot * width_ + byte] = static_cast<std::uint8_t>(index >> (8 * byte));
    }
    tags_[slot] = tag;
    return true;
  }

 private:
  static constexpr std::uint8_t kEmpty = 0;
  std::uint32_t Holder(std::size_t slot) const {
    std::uint32_t index = 0;
    for (std::size_t byte = 0; byte < width_; ++byte) index |= std::uint32_t{slots_[slot * width_ + byte]} << (8 * byte);
    return index;
  }
  const CodedNames& entries_;
  std::size_t capacity_ = 0;
  std::size_t width_ = 4;
  std::vector<std::uint8_t> slots_;  // entry indices, `width_` bytes each
  std::vector<std::uint8_t> tags_;
};

// Entries named in a plain vector of names.
class NamesInVector final : public CodedNames {
 public:
  NamesInVector(const std::vector<std::string_view>& hostNames) : hostNames_(hostNames), codes_(hostNames.size()) {}
  std::size_t Count() const override { return hostNames_.size(); }
  std::string_view HostNameAt(std::size_t i) const override { return hostNames_[i]; }
  NameCode CodeAt(std::size_t i) const override { return codes_[i]; }
  void SetCode(std::size_t i, NameCode code) override { codes_[i] = code; }

 private:
  const std::vector<std::string_view>& hostNames_;
  std::vector<NameCode> codes_;
};

}  // namespace

void AssignDosNames(CodedNames& entries, const std::vector<std::uint32_t>* withTilde) {
  const std::size_t count = entries.Count();
  TakenNames taken(entries, count);
  for (std::size_t i = 0; i < count; ++i) {
    if (entries.CodeAt(i) != kNoName) taken.Take(entries.NameAt(i), static_cast<std::uint32_t>(i));
  }
  // Whether a name of mixed case has its lower-case twin among the entries
  // (after it, as lower case sorts after upper): the twin takes the 8.3
  // name they share, as a typed name finds it first (RankInFold).
  const auto lowerTwinFollows = [&](std::size_t i) {
    const std::string_view hostName = entries.HostNameAt(i);
    if (RankInFold(hostName) != FoldRank::Mixed) return false;
    const std::string lower = LowerAscii(hostName);
    std::size_t low = i + 1, high = count;
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (entries.HostNameAt(middle) < lower) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low < count && entries.HostNameAt(low) == lower;
  };
  // Entry `i` takes its own name `own` (of `hash`) where it may.
  const auto takeOwnName = [&](std::size_t i, const std::optional<ShortName>& own, std::size_t hash) {
    if (!own || lowerTwinFollows(i)) return false;
    entries.SetCode(i, kOwnName);
    if (taken.Take(*own, hash, static_cast<std::uint32_t>(i))) return true;
    entries.SetCode(i, kNoName);
    return false;
  };
  const auto takeOwn = [&](std::size_t i) {
    const std::optional<ShortName> own = OwnShortName(entries.HostNameAt(i));
    return takeOwnName(i, own, own ? TakenNames::Hash(*own) : 0);
  };

  // Every entry's own 8.3 name comes before any alias. Only an own name
  // with a tilde can be an alias too, so those are taken first (in order,
  // so the first of a fold has it); then one walk in order gives each
  // entry its own name, the first of a fold, or else an alias, numbered
  // in order per base and extension, each the lowest number not taken.
  if (withTilde) {
    for (const std::uint32_t i : *withTilde) {
      if (entries.CodeAt(i) == kNoName) takeOwn(i);
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      if (entries.CodeAt(i) == kNoName && entries.HostNameAt(i).find('~') != std::string_view::npos) takeOwn(i);
    }
  }
  // The next alias number of each base and extension; names in order
  // mostly share theirs with the name before.
  std::unordered_map<std::string, unsigned> nextNumber;
  std::string key, lastKey;
  unsigned* lastNumber = nullptr;
  const auto keyOf = [&key](const AliasParts& parts) -> const std::string& {
    key.assign(parts.base.view());
    key += '.';
    key += parts.ext.view();
    return key;
  };
  const auto numberOf = [&](const AliasParts& parts) -> unsigned& {
    if (!lastNumber || keyOf(parts) != lastKey) {
      lastKey = keyOf(parts);
      lastNumber = &nextNumber[lastKey];  // stays where it is as the map grows
    }
    return *lastNumber;
  };
  // What the walk needs of each entry not named yet, worked out by a few
  // other threads a part ahead of it: the entry's own name and its hash,
  // or else its alias parts.
  struct Ahead {
    std::optional<ShortName> own;
    AliasParts parts;
    std::size_t hash = 0;
  };
  const auto workOut = [&entries](std::size_t from, std::size_t to, std::vector<Ahead>& part) {
    part.assign(to - from, Ahead{});
    for (std::size_t i = from; i < to; ++i) {
      if (entries.CodeAt(i) != kNoName) continue;
      Ahead& next = part[i - from];
      const std::string_view hostName = entries.HostNameAt(i);
      next.own = OwnShortName(hostName);
      if (next.own) {
        next.hash = TakenNames::Hash(*next.own);
      } else {
        next.parts = AliasPartsOfHost(hostName);
      }
    }
  };
  constexpr std::size_t kPart = 2048;
  PartsAhead<std::vector<Ahead>, decltype(workOut)> parts(count, kPart, workOut);
  // Each part goes a block at a time: first the place in the set of the
  // name each entry will likely take is fetched (its own name, or the
  // alias after the last of its base and extension); then, in order, each
  // takes its name.
  constexpr std::size_t kBlock = 64;
  struct Likely {
    unsigned number = 0;
    ShortName alias;
    std::size_t hash = 0;
  };
  std::array<Likely, kBlock> likely;
  while (parts.More()) {
    const std::size_t partFrom = parts.From();
    const std::vector<Ahead>& part = parts.Next();
    for (std::size_t blockFrom = 0; blockFrom < part.size(); blockFrom += kBlock) {
      const std::size_t blockTo = std::min(part.size(), blockFrom + kBlock);
      std::string likelyKey;
      unsigned likelyNumber = 0;
      for (std::size_t k = blockFrom; k < blockTo; ++k) {
        if (entries.CodeAt(partFrom + k) != kNoName) continue;
        const Ahead& next = part[k];
        if (next.own) {
          taken.FetchAhead(next.hash);
          continue;
        }
        if (likelyKey.empty() || keyOf(next.parts) != likelyKey) {
          likelyKey = keyOf(next.parts);
          const auto known = nextNumber.find(likelyKey);
          likelyNumber = known == nextNumber.end() ? 0 : known->second;
        }
        Likely& guess = likely[k - blockFrom];
        guess.number = ++likelyNumber;
        guess.alias = AliasFor(next.parts, guess.number);
        guess.hash = TakenNames::Hash(guess.alias);
        taken.FetchAhead(guess.hash);
      }
      for (std::size_t k = blockFrom; k < blockTo; ++k) {
        const std::size_t i = partFrom + k;
        if (entries.CodeAt(i) != kNoName) continue;
        const Ahead& next = part[k];
        if (takeOwnName(i, next.own, next.hash)) continue;
        const AliasParts aliasParts = next.own ? AliasPartsOfHost(entries.HostNameAt(i)) : next.parts;
        const Likely guess = next.own ? Likely{} : likely[k - blockFrom];
        unsigned& number = numberOf(aliasParts);
        for (;;) {
          ++number;
          const bool took = number == guess.number
                                ? taken.Take(guess.alias, guess.hash, static_cast<std::uint32_t>(i))
                                : taken.Take(AliasFor(aliasParts, number), static_cast<std::uint32_t>(i));
          if (took) break;
        }
        entries.GiveAlias(i, number);
      }
    }
  }
}

void AssignDosNames(const std::vector<std::string_view>& sortedHostNames, std::vector<ShortName>& names) {
  names.resize(sortedHostNames.size());
  NamesInVector entries(sortedHostNames);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty()) entries.Give(i, names[i]);
  }
  AssignDosNames(entries);
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = entries.NameAt(i);
}

bool CutToShortName(std::string_view component, std::string& out) {
  out.clear();
  bool inExtension = false;
  std::size_t nameLength = 0, extensionLength = 0;
  for (const char raw : component) {
    if (IsRefusedInName(static_cast<unsigned char>(raw))) return false;
    const char c = UpperAscii(raw);
    if (c == '.') {
      if (inExtension) return false;
      inExtension = true;
      out += '.';
      continue;
    }
    if (!inExtension && nameLength == 8) {
      // The ninth name character starts the extension.
      inExtension = true;
      out += '.';
    }
    if (!inExtension) {
      out += c;
      ++nameLength;
    } else if (extensionLength < 3) {
      out += c;
      ++extensionLength;
    }
  }
  // "NAME." is NAME: an empty extension is none.
  if (!out.empty() && out.back() == '.' && out != ".") out.pop_back();
  return true;
}

}  // namespace dos
