// DOS names for host entries and the alias generator.
#include "dos/names.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "terminal/cp437.h"

namespace dos {

namespace {

bool IsDosName(std::string_view name) {
  for (unsigned char c : name) {
    if (!IsDosNameChar(c)) return false;
  }
  return true;
}

// The name characters of `part`, upper-cased, at most `limit` of them.
std::string ValidChars(std::string_view part, std::size_t limit) {
  std::string kept;
  for (unsigned char c : part) {
    if (kept.size() == limit) break;
    c = static_cast<unsigned char>(UpperAscii(static_cast<char>(c)));
    if (IsDosNameChar(c)) kept += static_cast<char>(c);
  }
  return kept;
}

struct AliasParts {
  std::string base;  // up to 6 name characters
  std::string ext;   // up to 3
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
    parts.base = ValidChars(rest, 6);
  } else {
    parts.base = ValidChars(rest.substr(0, dot), 6);
    parts.ext = ValidChars(rest.substr(dot + 1), 3);
  }
  return parts;
}

std::string AliasFor(const AliasParts& parts, unsigned number) {
  const std::string tail = "~" + std::to_string(number);
  std::string alias = parts.base.substr(0, 8 - std::min<std::size_t>(tail.size(), 8)) + tail;
  if (!parts.ext.empty()) alias += "." + parts.ext;
  return alias;
}

}  // namespace

bool IsRefusedInName(std::uint8_t c) {
  return c < 32 || std::string_view("\"+,:;<=>[]|").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDosNameChar(std::uint8_t c) {
  if (c <= ' ' || c == 127 || c == 255 || IsRefusedInName(c)) return false;
  // Wildcards, separators and the dot stand between names, never in one.
  return std::string_view("*?/\\.").find(static_cast<char>(c)) == std::string_view::npos;
}

namespace {

// The CP437 form with `gap` for each character that has none.
std::string Cp437Form(std::string_view hostName, bool& complete, std::optional<char> gap) {
  std::string bytes;
  complete = true;
  std::size_t pos = 0;
  while (pos < hostName.size()) {
    const std::optional<char32_t> code = platform::DecodeUtf8(hostName, pos);
    if (!code) {
      complete = false;
      if (gap) bytes += *gap;
    } else if (*code < 0x80) {
      bytes += static_cast<char>(*code);
    } else if (const std::optional<std::uint8_t> byte = platform::UnicodeToCp437(*code)) {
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
      platform::AppendUtf8(platform::Cp437ToUnicode(c), host);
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

// The DOS names taken in one directory: an open-addressing set of indices
// into the names themselves, a few bytes an entry.
class TakenNames {
 public:
  TakenNames(const std::vector<ShortName>& names, std::size_t expected) : names_(names) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.assign(capacity, kEmpty);
  }
  // Takes names[index]; false when another holds that name already.
  bool Take(std::uint32_t index) { return Insert(names_[index].view(), index); }
  bool Holds(std::string_view name) const { return slots_[Find(name)] != kEmpty; }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::size_t Find(std::string_view name) const {
    std::size_t slot = std::hash<std::string_view>{}(name) & (slots_.size() - 1);
    while (slots_[slot] != kEmpty && names_[slots_[slot]].view() != name) slot = (slot + 1) & (slots_.size() - 1);
    return slot;
  }
  bool Insert(std::string_view name, std::uint32_t index) {
    const std::size_t slot = Find(name);
    if (slots_[slot] != kEmpty) return false;
    slots_[slot] = index;
    return true;
  }
  const std::vector<ShortName>& names_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace

void AssignDosNames(const std::vector<std::string_view>& sortedHostNames, std::vector<ShortName>& names) {
  const std::size_t count = sortedHostNames.size();
  names.resize(count);
  TakenNames taken(names, count);
  std::vector<char> fresh(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (!names[i].empty()) {
      taken.Take(static_cast<std::uint32_t>(i));
    } else {
      fresh[i] = 1;
    }
  }

  // First pass: names that are their own DOS name. Of a fold (names that
  // differ only by case) the one a typed name finds first takes it, as the
  // lookup goes: the upper-case spelling, then the lower-case one, then the
  // first in sorted order.
  for (const FoldRank rank : {FoldRank::Upper, FoldRank::Lower, FoldRank::Mixed}) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!fresh[i] || !names[i].empty() || RankInFold(sortedHostNames[i]) != rank) continue;
      if (const std::optional<ShortName> own = OwnShortName(sortedHostNames[i])) {
        names[i] = *own;
        if (!taken.Take(static_cast<std::uint32_t>(i))) names[i] = ShortName{};
      }
    }
  }

  // Second pass: aliases, numbered in order per base and extension, each
  // the lowest number not taken.
  std::unordered_map<std::string, unsigned> nextNumber;
  for (std::size_t i = 0; i < count; ++i) {
    if (!names[i].empty()) continue;
    // Characters without a CP437 form hold their place (as a byte no name
    // takes), so that "\u65e5.txt" does not read as a dot file.
    bool complete = false;
    const AliasParts parts = AliasPartsOf(Cp437Form(sortedHostNames[i], complete, '\x01'));
    unsigned& number = nextNumber[parts.base + "." + parts.ext];
    do {
      names[i] = ShortName::Of(AliasFor(parts, ++number));
    } while (!taken.Take(static_cast<std::uint32_t>(i)));
  }
}

std::vector<std::string> MakeDosNames(const std::vector<std::string_view>& sortedHostNames) {
  std::vector<ShortName> assigned;
  AssignDosNames(sortedHostNames, assigned);
  std::vector<std::string> names;
  names.reserve(assigned.size());
  for (const ShortName& name : assigned) names.emplace_back(name.view());
  return names;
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
