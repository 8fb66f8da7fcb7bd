// A program's words as host arguments: DOS paths made host paths, wildcards expanded.
#include "shell/arguments.h"

#include "dos/drives.h"
#include "dos/typed_paths.h"
#include "shell/host_names.h"
#include "shell/refusal.h"
#include "shell/words.h"

namespace shell {

namespace {

// "." and ".." are no entries of the directory; they pass as they stand.
bool NamesDirectoryItself(std::string_view word) { return word == "." || word == ".."; }

}  // namespace

Argument HostArgument(std::string_view word, std::string_view typedBase) {
  const std::optional<HostForm> host = HostFormOf(word, typedBase);
  if (!host && IsDosPath(word)) {
    const bool noDrive = dos::HasDrivePrefix(word) && !dos::DriveExists(word.front());
    throw Refusal{std::string(noDrive ? "Invalid drive specification" : "Path not found") + " - " + std::string(word)};
  }
  // A bare word that names nothing: as typed.
  if (host && (dos::WildcardInLastComponent(word) || IsDosPath(word) || host->exists)) return Argument::Name(host->text);
  return Argument::Typed(std::string(word));
}

void AddHostArguments(std::string_view word, std::string_view typedBase, ArgumentList& out, Marking marking) {
  const bool oneEntryEach = marking == Marking::OneEntryEach;
  const bool pattern = dos::WildcardInLastComponent(word);
  if (pattern) {
    // Each match goes into the arguments as it comes.
    const std::size_t before = out.size();
    EachMatchingFile(word, typedBase, [&](std::string match) {
      Argument argument = Argument::Name(std::move(match));
      argument.matched = oneEntryEach;
      out.Add(std::move(argument));
    });
    if (out.size() != before) return;
  }
  Argument argument = HostArgument(word, typedBase);
  // The user's own pattern that matched nothing stays a pattern.
  argument.matched = oneEntryEach && argument.name && !pattern;
  out.Add(std::move(argument));
}

std::vector<Argument> HostArguments(const std::vector<std::string>& words, std::size_t room) {
  ArgumentList arguments(room);
  for (const std::string& word : words) {
    if (word.empty() || IsOption(word) || NamesDirectoryItself(word)) {
      arguments.Add(Argument::Typed(word));
      continue;
    }
    AddHostArguments(word, {}, arguments);
  }
  return std::move(arguments.held());
}

}  // namespace shell
