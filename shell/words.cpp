// What kind of word a command-line word is: option, DOS path, relative, directory.
#include "shell/words.h"

#include "dos/typed_paths.h"

namespace shell {

bool IsOption(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] == '-') return true;
  // A lone "/" is an option too, as no separator follows it.
  return word[0] == '/' && !dos::HasPathSeparator(word.substr(1));
}

bool IsDosPath(std::string_view word) {
  return dos::HasDrivePrefix(word) || word.find('\\') != std::string_view::npos ||
         (word.size() > 1 && word.find('/', 1) != std::string_view::npos);
}

bool IsRelative(std::string_view word) {
  return !dos::HasDrivePrefix(word) && !(!word.empty() && dos::IsPathSeparator(word[0]));
}

bool EndsInSeparator(std::string_view word) { return !word.empty() && dos::IsPathSeparator(word.back()); }

}  // namespace shell
