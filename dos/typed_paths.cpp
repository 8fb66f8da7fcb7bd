// The words of a typed path.
#include "dos/typed_paths.h"

namespace dos {

namespace {

constexpr std::string_view kSeparators = "\\/";

}  // namespace

bool IsPathSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

bool HasPathSeparator(std::string_view typed) { return typed.find_first_of(kSeparators) != std::string_view::npos; }

bool HasDrivePrefix(std::string_view typed) {
  // The length test comes first, so an empty or one-character path is refused before typed[1] is
  // read.
  return typed.size() >= 2 && typed[1] == ':' &&
         ((typed[0] >= 'A' && typed[0] <= 'Z') || (typed[0] >= 'a' && typed[0] <= 'z'));
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

std::size_t LastComponentStart(std::string_view typed) {
  // In "C:\A\B.TXT" the last separator is at 4, so the component starts at 5. A path ending in a
  // separator gives its own size, which substr accepts as an empty component.
  const std::size_t separator = typed.find_last_of(kSeparators);
  if (separator != std::string_view::npos) return separator + 1;
  // "C:NAME" gives 2, a bare "NAME" 0.
  return HasDrivePrefix(typed) ? 2 : 0;
}

bool WildcardInLastComponent(std::string_view typed) { return HasWildcard(typed.substr(LastComponentStart(typed))); }

}  // namespace dos
