// A program's words as host arguments: DOS paths made host paths, wildcards expanded.
#include "shell/arguments.h"

#include "dos/drives.h"
#include "shell/refusal.h"

namespace shell {

namespace {

// "." and ".." are no entries of the directory; they pass as they stand.
bool NamesDirectoryItself(std::string_view word) { return word == "." || word == ".."; }

}  // namespace

Argument HostArgument(const dos::TypedPath& word, const TypedBase& base) {
  const std::optional<HostForm> host = HostFormOf(word, base);
  if (!host && word.IsDosPath()) {
    const bool noDrive = word.Drive() && !dos::DriveExists(*word.Drive());
    throw Refusal{std::string(noDrive ? "Invalid drive specification" : "Path not found") + " - " + word.Word()};
  }
  // A bare word that names nothing: as typed.
  if (host && (word.WildcardInLast() || word.IsDosPath() || host->exists)) return Argument::Name(host->text);
  return Argument::Typed(word.Word());
}

void AddHostArguments(const dos::TypedPath& word, const TypedBase& base, ArgumentList& out, Marking marking) {
  const bool oneEntryEach = marking == Marking::OneEntryEach;
  const bool pattern = word.WildcardInLast();
  if (pattern) {
    // Each match goes into the arguments as it comes.
    const std::size_t before = out.size();
    EachMatchingFile(word, base, [&](std::string match) {
      Argument argument = Argument::Name(std::move(match));
      argument.matched = oneEntryEach;
      out.Add(std::move(argument));
    });
    if (out.size() != before) return;
  }
  Argument argument = HostArgument(word, base);
  // The user's own pattern that matched nothing stays a pattern.
  argument.matched = oneEntryEach && argument.name && !pattern;
  out.Add(std::move(argument));
}

std::vector<Argument> HostArguments(const std::vector<dos::TypedPath>& words, std::size_t room) {
  ArgumentList arguments(room);
  for (const dos::TypedPath& word : words) {
    if (word.Word().empty() || word.IsSwitch() || NamesDirectoryItself(word.Word())) {
      arguments.Add(Argument::Typed(word.Word()));
      continue;
    }
    AddHostArguments(word, std::nullopt, arguments);
  }
  return std::move(arguments.held());
}

std::vector<Argument> HostArguments(const std::vector<std::string>& words, std::size_t room) {
  return HostArguments(TypedWords(words), room);
}

std::vector<dos::TypedPath> TypedWords(const std::vector<std::string>& words) {
  std::vector<dos::TypedPath> typed;
  typed.reserve(words.size());
  for (const std::string& word : words) typed.push_back(dos::TypedPath::AsShellReads(word));
  return typed;
}

}  // namespace shell
