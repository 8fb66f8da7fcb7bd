// ARJ's command line made into the host arj's runs, one for each archive named.
#include "shell/arj_command_line.h"

#include <algorithm>
#include <array>
#include <optional>

#include "dos/host_files.h"
#include "dos/names.h"
#include "dos/program.h"
#include "dos/typed_paths.h"
#include "shell/arguments.h"
#include "shell/host_names.h"
#include "shell/refusal.h"

namespace shell {

namespace {

// The commands whose names after the archive are files to put into it
// (J: archives joined to it).
constexpr std::array<std::string_view, 6> kAddCommands = {"A", "AC", "F", "J", "M", "U"};
// The commands that read or change an archive's members by name.
constexpr std::array<std::string_view, 21> kMemberCommands = {"B", "C", "CC", "D", "DC", "E", "G",
                                                              "I", "K", "L", "N", "O", "P", "Q",
                                                              "R", "S", "T", "V", "W", "X", "Y"};

// The commands that take the archive's name as it stands; every other
// command matches it as a pattern (arj T *.ARJ).
constexpr std::array<std::string_view, 7> kLiteralArchiveCommands = {"A", "AC", "F", "J", "M", "U", "Q"};
// The commands that only read the archive; the others write a new one
// beside it under a temporary name.
constexpr std::array<std::string_view, 9> kReadingCommands = {"E", "I", "L", "P", "S", "T", "V", "W", "X"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool HasExtension(const dos::TypedPath& word) {
  return word.Last() && word.Last()->typed.find('.') != std::string::npos;
}

// The archives an archive name names, one run each; `asPattern`: arj
// matches the name it gets.
std::vector<Argument> Archives(const dos::TypedPath& word, bool asPattern) {
  const dos::TypedPath archive = HasExtension(word) ? word : word.WithSuffix(".ARJ");
  std::vector<Argument> archives;
  if (word.WildcardInLast()) {
    for (const std::string& match : MatchingFiles(archive)) archives.push_back(Argument::Name(match));
    if (archives.empty()) return {HostArgument(word)};  // arj says it finds none
  } else if (const std::optional<HostForm> host = HostFormOf(archive);
             host && host->exists && IsHostFile(host->hostPath)) {
    archives.push_back(Argument::Name(host->text));
  } else {
    // A new archive, or none: arj creates it or says it cannot find it.
    archives.push_back(HostArgument(word));
  }
  for (Argument& each : archives) each.matched = asPattern && each.name;
  return archives;
}

// "!NAME" after the archive is the user's list file for arj, as for DOS's
// ARJ, even where a file has that name.
bool IsListFile(std::string_view word) { return word.front() == '!'; }

// The list file NAME of "!NAME", found as every name is found (any case,
// long name, alias); as typed where it names no file. The name after the
// mark is a word of its own.
Argument ListFileArgument(std::string_view word) {
  const std::string_view name = word.substr(1);
  if (!name.empty()) {
    if (const std::optional<HostForm> host = HostFormOf(dos::TypedPath::AsShellReads(name));
        host && host->exists && IsHostFile(host->hostPath)) {
      return Argument::ListFile(host->text);
    }
  }
  return Argument::Typed(std::string(word));
}

// The longest name Debian's arj 3.10 takes: it holds names in buffers of
// 512 bytes, and a longer one ends it with a corrupted heap. A command that
// writes the archive makes its new copy beside it under a 12-character
// name ("ARJTEMP.$01" after a slash).
constexpr std::size_t kArjLongestName = 511;
constexpr std::size_t kArjTemporaryName = 12;

// Where a host name is longer than arj takes, the same name relative to
// the working directory when it lies below it.
std::string ShortenedForArj(const std::string& text) {
  if (text.size() <= kArjLongestName || text.front() != '/') return text;
  std::string base = dos::HostWorkingDirectory();
  if (base.empty()) return text;
  if (base.back() != '/') base += '/';
  if (text.size() <= base.size() || text.compare(0, base.size(), base) != 0) return text;
  return text.substr(base.size());
}

// Refuses a name arj would not take; `writtenArchive`: the archive of a
// command that writes it, whose directory holds the temporary copy too.
void HoldToArjLimits(Argument& argument, bool writtenArchive) {
  if (!argument.name) return;
  argument.text = ShortenedForArj(argument.text);
  const std::string given = ProgramForm(argument);
  std::size_t length = given.size();
  if (writtenArchive) {
    const std::size_t slash = given.rfind('/');
    length = std::max(length, (slash == std::string::npos ? 0 : slash) + kArjTemporaryName);
  }
  if (length > kArjLongestName) {
    throw Refusal{"Filename too long for ARJ (" + std::to_string(kArjLongestName) + " characters at most)"};
  }
}

}  // namespace

bool IsArj(std::string_view hostPath) {
  const std::string name = dos::UpperAscii(hostPath.substr(hostPath.rfind('/') + 1));
  return name == "ARJ" || name == "ARJ.EXE" || name == "ARJ.COM";
}

std::vector<Argument> Runs::Run(std::size_t i) const {
  std::vector<Argument> run = arguments;
  if (archiveAt) run[*archiveAt] = archives[i];
  return run;
}

Runs ArjRuns(const std::vector<std::string>& typedWords, std::size_t room) {
  enum class Place { Command, Archive, BaseOrName, Name };
  Place place = Place::Command;
  bool adding = false;
  bool literalArchive = false;
  bool writes = false;
  TypedBase base;
  Runs runs;
  ArgumentList arguments(room);
  const std::vector<dos::TypedPath> paths = TypedWords(typedWords);
  for (const dos::TypedPath& path : paths) {
    const std::string& word = path.Word();
    if (word.empty() || path.IsSwitch()) {
      arguments.Add(Argument::Typed(word));
      continue;
    }
    switch (place) {
      case Place::Command: {
        const std::string command = dos::UpperAscii(word);
        adding = OneOf(kAddCommands, command);
        literalArchive = OneOf(kLiteralArchiveCommands, command);
        writes = !OneOf(kReadingCommands, command);
        // Not an ARJ command (a response file, a typing error): the rules
        // of every other program.
        if (!adding && !OneOf(kMemberCommands, command)) return Runs{HostArguments(paths, room), {}, {}};
        arguments.Add(Argument::Typed(word));
        place = Place::Archive;
        break;
      }
      case Place::Archive: {
        runs.archiveAt = arguments.size();
        runs.archives = Archives(path, !literalArchive);
        std::size_t longest = 0;
        for (Argument& archive : runs.archives) {
          HoldToArjLimits(archive, writes);
          longest = std::max(longest, dos::ArgumentCost(ProgramForm(archive)));
        }
        arguments.Reserve(longest);
        arguments.held().emplace_back();
        place = Place::BaseOrName;
        break;
      }
      case Place::BaseOrName:
        place = Place::Name;
        if (path.EndsInSeparator()) {
          base = path;
          arguments.Add(HostArgument(path));
          break;
        }
        [[fallthrough]];
      case Place::Name:
        if (IsListFile(word)) {
          arguments.Add(ListFileArgument(word));
        } else if (adding) {
          AddHostArguments(path, base, arguments, Marking::OneEntryEach);
        } else {
          arguments.Add(Argument::Typed(word));  // a member name
        }
        break;
    }
  }
  runs.arguments = std::move(arguments.held());
  for (std::size_t i = 0; i < runs.arguments.size(); ++i) {
    if (i != runs.archiveAt) HoldToArjLimits(runs.arguments[i], false);
  }
  return runs;
}

}  // namespace shell
