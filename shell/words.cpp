#include "shell/words.h"

namespace shell {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view word) {
  return word.size() >= 2 && word[1] == ':' &&
         ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

bool IsOption(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] == '-') return true;
  return word[0] == '/' && word.find_first_of("\\/", 1) == std::string_view::npos;
}

bool IsDosPath(std::string_view word) {
  return HasDrive(word) || word.find('\\') != std::string_view::npos ||
         (word.size() > 1 && word.find('/', 1) != std::string_view::npos);
}

bool IsRelative(std::string_view word) { return !HasDrive(word) && !(!word.empty() && IsSeparator(word[0])); }

std::size_t LastComponentStart(std::string_view word) {
  const std::size_t separator = word.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  return HasDrive(word) ? 2 : 0;
}

bool HasWildcard(std::string_view word) {
  return word.substr(LastComponentStart(word)).find_first_of("*?") != std::string_view::npos;
}

bool EndsInSeparator(std::string_view word) { return !word.empty() && IsSeparator(word.back()); }

}  // namespace shell
