// ARJ's command line made into the host arj's runs, one for each archive named.
#include "shell/arj_command_line.h"

#include <algorithm>
#include <array>
#include <optional>

#include "dos/names.h"
#include "dos/typed_paths.h"
#include "shell/arguments.h"
#include "shell/host_names.h"
#include "shell/words.h"

namespace shell {

namespace {

// The commands whose names after the archive are files to put into it
// (J: archives joined to it).
constexpr std::array<std::string_view, 6> kAddCommands = {"A", "AC", "F", "J", "M", "U"};
// The commands that read or change an archive's members by name.
constexpr std::array<std::string_view, 21> kMemberCommands = {"B", "C", "CC", "D", "DC", "E", "G",
                                                              "I", "K", "L", "N", "O", "P", "Q",
                                                              "R", "S", "T", "V", "W", "X", "Y"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool HasExtension(std::string_view word) {
  return word.substr(dos::LastComponentStart(word)).find('.') != std::string_view::npos;
}

// The archives an archive name names, one run each.
std::vector<Argument> Archives(std::string_view word) {
  const std::string archive = HasExtension(word) ? std::string(word) : std::string(word) + ".ARJ";
  if (dos::WildcardInLastComponent(word)) {
    std::vector<Argument> matches;
    for (const std::string& match : MatchingFiles(archive)) matches.push_back(Argument::Name(match));
    if (!matches.empty()) return matches;
    return {HostArgument(word)};
  }
  if (const std::optional<HostForm> host = HostFormOf(archive); host && host->exists && IsHostFile(host->hostPath)) {
    return {Argument::Name(host->text)};
  }
  // A new archive, or none: arj creates it or says it cannot find it.
  return {HostArgument(word)};
}

// "!NAME" after the archive is the user's list file for arj, as for DOS's
// ARJ, even where a file has that name.
bool IsListFile(std::string_view word) { return word.front() == '!'; }

}  // namespace

bool IsArj(std::string_view hostPath) {
  const std::string name = dos::UpperAscii(hostPath.substr(hostPath.rfind('/') + 1));
  return name == "ARJ" || name == "ARJ.EXE" || name == "ARJ.COM";
}

std::vector<std::vector<Argument>> ArjRuns(const std::vector<std::string>& words) {
  enum class Place { Command, Archive, BaseOrName, Name };
  Place place = Place::Command;
  bool adding = false;
  std::string typedBase;
  std::optional<std::size_t> archiveAt;
  std::vector<Argument> archives;
  std::vector<Argument> arguments;
  for (const std::string& word : words) {
    if (word.empty() || IsOption(word)) {
      arguments.push_back(Argument::Typed(word));
      continue;
    }
    switch (place) {
      case Place::Command: {
        const std::string command = dos::UpperAscii(word);
        adding = OneOf(kAddCommands, command);
        // Not an ARJ command (a response file, a typing error): the rules
        // of every other program.
        if (!adding && !OneOf(kMemberCommands, command)) return {HostArguments(words)};
        arguments.push_back(Argument::Typed(word));
        place = Place::Archive;
        break;
      }
      case Place::Archive:
        archiveAt = arguments.size();
        archives = Archives(word);
        arguments.emplace_back();
        place = Place::BaseOrName;
        break;
      case Place::BaseOrName:
        place = Place::Name;
        if (EndsInSeparator(word)) {
          typedBase = word;
          arguments.push_back(HostArgument(word));
          break;
        }
        [[fallthrough]];
      case Place::Name:
        if (adding && !IsListFile(word)) {
          AddHostArguments(word, typedBase, arguments);
        } else {
          arguments.push_back(Argument::Typed(word));  // a member name, a list file
        }
        break;
    }
  }
  if (!archiveAt) return {arguments};
  std::vector<std::vector<Argument>> runs;
  for (const Argument& archive : archives) {
    runs.push_back(arguments);
    runs.back()[*archiveAt] = archive;
  }
  return runs;
}

}  // namespace shell
