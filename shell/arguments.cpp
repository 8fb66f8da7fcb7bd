#include "shell/arguments.h"

#include "dos/host_text.h"
#include "dos/typed_paths.h"
#include "shell/host_names.h"
#include "shell/words.h"

namespace shell {

namespace {

// "." and ".." are no entries of the directory; they pass as they stand.
bool NamesDirectoryItself(const std::string& word) { return word == "." || word == ".."; }

}  // namespace

std::vector<std::string> HostArguments(const std::vector<std::string>& words) {
  std::vector<std::string> arguments;
  for (const std::string& word : words) {
    if (word.empty() || IsOption(word) || NamesDirectoryItself(word)) {
      arguments.push_back(dos::Cp437ToHostText(word));
      continue;
    }
    const bool wildcard = dos::WildcardInLastComponent(word);
    if (wildcard) {
      std::vector<std::string> matches = MatchingFiles(word);
      if (!matches.empty()) {
        arguments.insert(arguments.end(), matches.begin(), matches.end());
        continue;
      }
    }
    const std::optional<HostForm> host = HostFormOf(word);
    // A missing directory, or a bare word that names nothing: as typed,
    // and the program says so.
    const bool useHostForm = host && (wildcard || IsDosPath(word) || host->exists);
    arguments.push_back(useHostForm ? host->text : dos::Cp437ToHostText(word));
  }
  return arguments;
}

}  // namespace shell
