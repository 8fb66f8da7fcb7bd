// A typed path taken apart once.
#include "dos/typed_paths.h"

#include "dos/home_directory.h"
#include "dos/names.h"

namespace dos {

namespace {

constexpr std::string_view kSeparators = "\\/";

}  // namespace

bool IsPathSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

bool HasPathSeparator(std::string_view typed) { return typed.find_first_of(kSeparators) != std::string_view::npos; }

bool HasDrivePrefix(std::string_view typed) {
  return typed.size() >= 2 && typed[1] == ':' &&
         ((typed[0] >= 'A' && typed[0] <= 'Z') || (typed[0] >= 'a' && typed[0] <= 'z'));
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

std::string BelowDosPath(std::string directory, std::string_view rest) {
  while (!rest.empty() && IsPathSeparator(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return directory;
  // An empty directory gets a backslash too, so "" and "X" give "\X", while "C:\" already ends in
  // one and is not doubled.
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory + std::string(rest);
}

TypedPath::TypedPath(std::string_view typed) {
  if (HasDrivePrefix(typed)) drive_ = UpperAscii(typed.front());
  // Taken before the drive is cut off, since the kinds describe the whole word: "C:X" counts as a
  // DOS path though no separator is in it.
  TakeKinds(typed, drive_.has_value());
  if (drive_) typed.remove_prefix(2);
  if (!typed.empty() && IsPathSeparator(typed.front())) {
    // The slash means the host's root only without a drive: "/usr" is HostRoot, "C:/X" and "\X"
    // are DriveRoot.
    root_ = !drive_ && typed.front() == '/' ? Rooted::HostRoot : Rooted::DriveRoot;
  }
  namesNoEntry_ = typed.empty() || IsPathSeparator(typed.back());
  hasDirectory_ = drive_ || HasPathSeparator(typed);
  std::size_t start = 0;
  // Runs one step past the end, so that the end closes the last component as a separator would.
  // For "A\\B" the second backslash comes with i equal to start, and no empty component is stored.
  for (std::size_t i = 0; i <= typed.size(); ++i) {
    if (i < typed.size() && !IsPathSeparator(typed[i])) continue;
    if (i > start) {
      const std::string_view part = typed.substr(start, i - start);
      components_.push_back({std::string(part), UpperAscii(part), HasWildcard(part)});
    }
    start = i + 1;
  }
}

void TypedPath::TakeKinds(std::string_view word, bool driveGiven) {
  word_ = word;
  // "/X" is a switch and so is "/" alone, but "/usr/bin" is not, for its second slash.
  switch_ = !word.empty() && (word[0] == '-' || (word[0] == '/' && !HasPathSeparator(word.substr(1))));
  dosPath_ = driveGiven || word.find('\\') != std::string_view::npos ||
             (word.size() > 1 && word.find('/', 1) != std::string_view::npos);
  endsInSeparator_ = !word.empty() && IsPathSeparator(word.back());
  fromHere_ = word.size() > 2 && word[0] == '.' && IsPathSeparator(word[1]);
}

TypedPath TypedPath::AsShellReads(std::string_view word) {
  const std::optional<std::string> home = HomeExpanded(word);
  if (!home) return TypedPath(word);
  TypedPath path(*home);
  path.TakeKinds(word, false);  // "~" is no drive
  path.home_ = true;
  return path;
}

const PathComponent* TypedPath::Last() const {
  return namesNoEntry_ || components_.empty() ? nullptr : &components_.back();
}

TypedPath TypedPath::Directory() const {
  TypedPath directory = *this;
  if (const PathComponent* last = Last()) {
    const std::string_view word = word_;
    // After "~" was read as the home, the last component comes from the home's path and need not
    // end the word; the word then stays whole.
    if (word.ends_with(last->typed)) {
      directory.TakeKinds(word.substr(0, word.size() - last->typed.size()), drive_ && !home_);
    }
    directory.components_.pop_back();
  }
  directory.namesNoEntry_ = true;
  return directory;
}

TypedPath TypedPath::Under(const TypedPath& base) const {
  // A path with a root but no drive ("\X") also comes back unchanged, without the drive of the
  // base.
  if (!IsRelative()) return *this;
  TypedPath below = *this;
  below.drive_ = base.drive_;
  below.root_ = base.root_;
  below.components_ = base.components_;
  below.components_.insert(below.components_.end(), components_.begin(), components_.end());
  // With no components of its own the path is the base itself, so the base decides whether an
  // entry is named; otherwise its own ending does.
  if (components_.empty()) below.namesNoEntry_ = base.namesNoEntry_;
  below.hasDirectory_ = base.hasDirectory_ || hasDirectory_;
  return below;
}

TypedPath TypedPath::WithSuffix(std::string_view suffix) const {
  // "~" and a suffix is no longer the home.
  if (home_) return AsShellReads(word_ + std::string(suffix));
  TypedPath longer = *this;
  longer.TakeKinds(word_ + std::string(suffix), drive_.has_value());
  // "X\" and ".ARJ" make a new component ".ARJ" below X, not "X.ARJ".
  if (longer.namesNoEntry_ || longer.components_.empty()) {
    longer.components_.push_back({});
    longer.namesNoEntry_ = false;
  }
  PathComponent& last = longer.components_.back();
  last.typed += suffix;
  last.upper += UpperAscii(suffix);
  // Looked for again because the suffix may bring a wildcard, as ".*" does.
  last.wildcard = HasWildcard(last.typed);
  return longer;
}

}  // namespace dos
