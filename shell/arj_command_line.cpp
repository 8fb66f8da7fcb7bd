#include "shell/arj_command_line.h"

#include <algorithm>
#include <array>
#include <optional>

#include "dos/host_text.h"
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

// The word as the program gets it, or as typed where a directory on the
// way is missing.
std::string HostFormOrTyped(std::string_view word, std::string_view typedBase = {}) {
  const std::optional<HostForm> host = HostFormOf(word, typedBase);
  return host ? host->text : dos::Cp437ToHostText(word);
}

// The archives an archive name names, one run each.
std::vector<std::string> Archives(std::string_view word) {
  const std::string archive = HasExtension(word) ? std::string(word) : std::string(word) + ".ARJ";
  if (dos::WildcardInLastComponent(word)) {
    std::vector<std::string> matches = MatchingFiles(archive);
    if (!matches.empty()) return matches;
    return {HostFormOrTyped(word)};
  }
  if (const std::optional<HostForm> host = HostFormOf(archive); host && host->exists && IsHostFile(host->hostPath)) {
    return {host->text};
  }
  // A new archive, or none: arj creates it or says it cannot find it.
  return {HostFormOrTyped(word)};
}

// A name after the archive of an adding command: the host files it names.
void AddHostFiles(const std::string& word, std::string_view typedBase, std::vector<std::string>& out) {
  if (dos::WildcardInLastComponent(word)) {
    const std::vector<std::string> matches = MatchingFiles(word, typedBase);
    if (!matches.empty()) {
      out.insert(out.end(), matches.begin(), matches.end());
      return;
    }
  }
  out.push_back(HostFormOrTyped(word, typedBase));
}

}  // namespace

bool IsArj(std::string_view hostPath) {
  const std::string name = dos::UpperAscii(hostPath.substr(hostPath.rfind('/') + 1));
  return name == "ARJ" || name == "ARJ.EXE" || name == "ARJ.COM";
}

std::vector<std::vector<std::string>> ArjRuns(const std::vector<std::string>& words) {
  enum class Place { Command, Archive, BaseOrName, Name };
  Place place = Place::Command;
  bool adding = false;
  std::string typedBase;
  std::optional<std::size_t> archiveAt;
  std::vector<std::string> archives;
  std::vector<std::string> arguments;
  for (const std::string& word : words) {
    if (word.empty() || IsOption(word)) {
      arguments.push_back(dos::Cp437ToHostText(word));
      continue;
    }
    switch (place) {
      case Place::Command: {
        const std::string command = dos::UpperAscii(word);
        adding = OneOf(kAddCommands, command);
        // Not an ARJ command (a response file, a typing error): the rules
        // of every other program.
        if (!adding && !OneOf(kMemberCommands, command)) return {HostArguments(words)};
        arguments.push_back(dos::Cp437ToHostText(word));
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
          arguments.push_back(HostFormOrTyped(word));
          break;
        }
        [[fallthrough]];
      case Place::Name:
        if (adding) {
          AddHostFiles(word, typedBase, arguments);
        } else {
          arguments.push_back(dos::Cp437ToHostText(word));  // a member name
        }
        break;
    }
  }
  if (!archiveAt) return {arguments};
  std::vector<std::vector<std::string>> runs;
  for (const std::string& archive : archives) {
    runs.push_back(arguments);
    runs.back()[*archiveAt] = archive;
  }
  return runs;
}

}  // namespace shell
