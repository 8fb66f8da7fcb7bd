// DOS names for host entries: the CP437 form of a host name, the 8.3 rule,
// and the one alias generator (BASE~N.EXT). Pure functions, no host access.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/cp437.h"

namespace dos {

// A character the file name rules refuse in a typed name: below 32, or
// one of the eleven "+,:;<=>[]|.
bool IsRefusedInName(std::uint8_t c);

// A character that may stand in a DOS name part: CP437 above the blank,
// none the rules refuse, none of * ? / \ or the dot, and not 127 or 255
// (a control glyph and a second blank). Names and aliases hold only these.
bool IsDosNameChar(std::uint8_t c);

// The CP437 bytes of a host name (UTF-8). Characters CP437 lacks and bytes
// of invalid UTF-8 are left out; `complete` tells whether none was.
std::string HostNameToCp437(std::string_view hostName, bool& complete);

// The host name for a DOS name that does not exist yet: CP437 as UTF-8.
std::string Cp437ToHostName(std::string_view dosName);

// A name (already upper-cased) that is a valid 8.3 DOS name: 1 to 8 name
// characters, optionally a dot and 1 to 3 more.
bool IsValidShortName(std::string_view name);

// The longest DOS name: 8 + 1 + 3 characters.
inline constexpr std::size_t kLongestShortName = 12;

// A DOS name held in place, no allocation, so that a listing of many
// entries stays small.
struct ShortName {
  std::array<char, kLongestShortName> bytes{};
  std::uint8_t length = 0;
  std::string_view view() const { return {bytes.data(), length}; }
  bool empty() const { return length == 0; }
  static ShortName Of(std::string_view name);  // `name` at most 12 bytes
};

// The upper-cased CP437 form of a host name when it is a valid 8.3 name:
// the DOS name the entry has unless another takes it first.
std::optional<ShortName> OwnShortName(std::string_view hostName);

// Which of the names that differ only by case a typed name finds first:
// the one without lower-case letters, then the one without upper-case
// letters, then the others in sorted order. The first of a fold takes the
// 8.3 name they share.
enum class FoldRank { Upper, Lower, Mixed };
FoldRank RankInFold(std::string_view hostName);

// A DOS name held in two bytes beside its host name, for listings of any
// size: the entry's own 8.3 name, an alias number N (the alias BASE~N.EXT
// made from the host name), an alias whose number is held aside (past what
// two bytes hold), or a name held aside.
using NameCode = std::uint16_t;
inline constexpr NameCode kNoName = 0;  // not named yet
inline constexpr NameCode kMostAliasNumber = 0xFFFC;
inline constexpr NameCode kAliasNumberAside = 0xFFFD;
inline constexpr NameCode kNameAside = 0xFFFE;
inline constexpr NameCode kOwnName = 0xFFFF;

// One directory's entries as the alias generator sees them: host names in
// sorted (bytewise) order, each with a NameCode; an alias number or a name
// no code stands for is held aside by entry index (a number in four bytes,
// as a directory with many names of one base has many such aliases).
class CodedNames {
 public:
  virtual ~CodedNames() = default;
  virtual std::size_t Count() const = 0;
  virtual std::string_view HostNameAt(std::size_t i) const = 0;
  virtual NameCode CodeAt(std::size_t i) const = 0;
  virtual void SetCode(std::size_t i, NameCode code) = 0;

  // The DOS name of entry `i` (named).
  ShortName NameAt(std::size_t i) const;
  // The same for a walk through the entries in order, which finds what is
  // held aside by stepping on from where the last look left it.
  struct Walk {
    static constexpr std::size_t kUnknown = SIZE_MAX;
    std::size_t aside = kUnknown, asideNumbers = kUnknown;  // where the walk stands in each
  };
  ShortName NameAt(std::size_t i, Walk& walk) const;
  // Gives entry `i` the DOS name `name`.
  void Give(std::size_t i, const ShortName& name);
  // Gives entry `i` the alias numbered `number` of its host name.
  void GiveAlias(std::size_t i, unsigned number);

  std::vector<std::pair<std::uint32_t, ShortName>> aside;  // sorted by index
  std::vector<std::pair<std::uint32_t, std::uint32_t>> asideNumbers;  // alias numbers, sorted by index

 private:
  // Entry `i` no longer held aside, where it was.
  void ReleaseAside(std::size_t i);
};

// Names every entry not named yet: in order, its own 8.3 name where no
// entry has it yet (of names that differ only by case, the first by
// RankInFold), else the lowest free alias BASE~N.EXT of its base and
// extension. Named entries keep their names. `withTilde`, where the caller
// knows it: the entries whose host names hold a tilde, in order (else every
// name is looked at for one).
void AssignDosNames(CodedNames& entries, const std::vector<std::uint32_t>* withTilde = nullptr);

// The DOS names of one directory's entries, given their host names in
// sorted (bytewise) order. An entry whose `names[i]` is already set keeps
// it (a name handed out earlier in the run); the others get, in order,
// their own 8.3 name where no entry has it yet (by RankInFold), else the
// lowest free alias BASE~N.EXT of their base and extension. `names` has one element
// per host name.
void AssignDosNames(const std::vector<std::string_view>& sortedHostNames, std::vector<ShortName>& names);

// The file name rules' cut of one typed component to 8.3: a to z
// upper-cased, a dot before a ninth name character, extension characters
// after the third dropped, a trailing dot dropped; wildcards are kept.
// False for a character below 32 or one of "+,:;<=>[]| and for a second
// dot.
bool CutToShortName(std::string_view component, std::string& out);

// a to z upper-cased, nothing else: the console's UpperCase and the DOS
// names the rules make.
using terminal::UpperAscii;
using terminal::LowerAscii;

// The case fold of look-ups: a to z and the letters of code page 437 that
// have both cases (Ç ü é ä å æ ö ñ and Σ φ, with their other case) as their
// upper case; two names that fold alike differ only by case.
char FoldCase(char c);
std::string FoldCase(std::string_view cp437);

}  // namespace dos
