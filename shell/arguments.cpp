// A program's words as host arguments: DOS paths made host paths, wildcards expanded.
#include "shell/arguments.h"

#include "dos/typed_paths.h"
#include "shell/host_names.h"
#include "shell/words.h"

namespace shell {

namespace {

// "." and ".." are no entries of the directory; they pass as they stand.
bool NamesDirectoryItself(std::string_view word) { return word == "." || word == ".."; }

}  // namespace

Argument HostArgument(std::string_view word, std::string_view typedBase) {
  const std::optional<HostForm> host = HostFormOf(word, typedBase);
  // A missing directory, or a bare word that names nothing: as typed.
  if (host && (dos::WildcardInLastComponent(word) || IsDosPath(word) || host->exists)) return Argument::Name(host->text);
  return Argument::Typed(std::string(word));
}

void AddHostArguments(std::string_view word, std::string_view typedBase, std::vector<Argument>& out) {
  if (dos::WildcardInLastComponent(word)) {
    const std::vector<std::string> matches = MatchingFiles(word, typedBase);
    if (!matches.empty()) {
      for (const std::string& match : matches) out.push_back(Argument::Name(match));
      return;
    }
  }
  out.push_back(HostArgument(word, typedBase));
}

std::vector<Argument> HostArguments(const std::vector<std::string>& words) {
  std::vector<Argument> arguments;
  for (const std::string& word : words) {
    if (word.empty() || IsOption(word) || NamesDirectoryItself(word)) {
      arguments.push_back(Argument::Typed(word));
      continue;
    }
    AddHostArguments(word, {}, arguments);
  }
  return arguments;
}

}  // namespace shell
