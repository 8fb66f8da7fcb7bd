// A path as it is typed, taken apart once where it enters: the drive it
// names, where it starts, its components (each as typed and upper-cased),
// whether its last component holds a wildcard, and what kind of word it
// is on a command line. The one place that knows the words of a path, for
// the DOS view, the console and the command interpreter alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// A backslash or a slash: either separates the components of a typed path.
bool IsPathSeparator(char c);

// Whether `typed` holds a separator anywhere.
bool HasPathSeparator(std::string_view typed);

// Whether `typed` starts with a drive: a letter and a colon ("D:").
bool HasDrivePrefix(std::string_view typed);

// A * or ? in `text`.
bool HasWildcard(std::string_view text);

// `rest` (its separators in front dropped) below the DOS path `directory`,
// joined by one backslash: the text of a path typed below a directory.
std::string BelowDosPath(std::string directory, std::string_view rest);

// Where a typed path starts.
enum class Rooted {
  Here,       // the drive's current directory ("X", "C:X")
  DriveRoot,  // the drive's root ("\X", "C:\X", "C:/X")
  HostRoot,   // no drive and a leading slash ("/usr/bin"): the host's root
};

struct PathComponent {
  std::string typed;
  std::string upper;  // a to z upper-cased: the one upper-casing of the name
  bool wildcard = false;
};

class TypedPath {
 public:
  TypedPath() = default;
  explicit TypedPath(std::string_view typed);

  // A word as a shell reads it: "~", "~/..." and "~\..." are the user's
  // home with the rest below it; any other word as it stands.
  static TypedPath AsShellReads(std::string_view word);

  // The word as it was typed (before "~" was read as the home).
  const std::string& Word() const { return word_; }
  // The drive named, upper-cased; none: the current drive.
  std::optional<char> Drive() const { return drive_; }
  Rooted Root() const { return root_; }
  // Neither a drive nor a separator in front: below a directory.
  bool IsRelative() const { return !drive_ && root_ == Rooted::Here; }
  // A drive or a separator anywhere: a path, not a bare name.
  bool HasDirectory() const { return hasDirectory_; }
  // "." and ".." are components too; empty ones ("A\\B") are none.
  const std::vector<PathComponent>& Components() const { return components_; }
  // Nothing after the drive, or a separator at the end ("C:", "X\"): the
  // path names a directory and no entry in it.
  bool NamesNoEntry() const { return namesNoEntry_; }
  // The component after the last separator (or after the drive); none
  // where the path names no entry.
  const PathComponent* Last() const;
  bool WildcardInLast() const { return Last() && Last()->wildcard; }
  // The path without its last component: the directory that holds it
  // (its word cut before that component).
  TypedPath Directory() const;
  // The same path below `base` (a directory), where it is relative.
  TypedPath Under(const TypedPath& base) const;
  // The last component with `suffix` after it ("NAME" and ".ARJ").
  TypedPath WithSuffix(std::string_view suffix) const;

  // The kinds of word, as typed:
  // "-x", or "/X" with no other separator: a switch.
  bool IsSwitch() const { return switch_; }
  // A drive, a backslash anywhere, or a slash after the first character.
  bool IsDosPath() const { return dosPath_; }
  // Ends in a separator as typed ("OUT\"): names a directory to put things
  // into or take them from.
  bool EndsInSeparator() const { return endsInSeparator_; }
  // ".\NAME" (or "./NAME"): typed from the directory itself.
  bool TypedFromHere() const { return fromHere_; }

 private:
  // The kinds of `word`, whose drive (if `driveGiven`) is taken already.
  void TakeKinds(std::string_view word, bool driveGiven);

  std::string word_;
  std::optional<char> drive_;
  Rooted root_ = Rooted::Here;
  std::vector<PathComponent> components_;
  bool namesNoEntry_ = true;
  bool hasDirectory_ = false;
  bool switch_ = false;
  bool dosPath_ = false;
  bool endsInSeparator_ = false;
  bool fromHere_ = false;
  bool home_ = false;  // read as the home by AsShellReads
};

}  // namespace dos
