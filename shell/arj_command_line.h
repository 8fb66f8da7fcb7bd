// ARJ's command line, `ARJ command [-switches] archive [base_directory\]
// [names...]`, given to the host's arj as DOS gave it to ARJ.EXE:
// - a wildcard archive name is one run for each matching archive, matched
//   through the DOS view in DOS order; where none matches, one run with
//   the name in host form, so that arj's own message shows;
// - an archive name without an extension names NAME.ARJ in any case when
//   there is one (the host's arj adds ".arj" and matches exactly);
// - the names after the archive are host files, matched and expanded
//   through the DOS view in any case, for the commands that add to an
//   archive (A, AC, F, J, M, U), looked up below the base directory when
//   one is given; for the commands that read an archive they are member
//   names and pass as typed;
// - the base directory (the word after the archive when it ends in a
//   backslash) and the archive become host paths; switches (in any place)
//   pass as they stand; a list file ("!NAME" after the archive) is the
//   file NAME names as every name is found, else as typed;
// - arj matches each name's last component as a pattern (and the
//   archive's for the commands that read it): a host name made from a
//   word or a match has its wildcards escaped, so that it names that one
//   entry;
// - a name longer than arj takes is given relative to the working
//   directory where it lies below it, else the run is refused
//   (shell::Refusal), as is an archive whose directory leaves no room for
//   arj's temporary copy of it.
// A command line that is not an ARJ command gets the rules of every other
// program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/argument_vector.h"

namespace shell {

// The host program is arj: its file name is ARJ (or ARJ.EXE, ARJ.COM) in
// any case.
bool IsArj(std::string_view hostPath);

// The runs of a program that one command line gives: its arguments, and
// where they hold an archive's place, the archives that take it in turn,
// one run each. Each run's vector is made when it is started.
struct Runs {
  std::vector<Argument> arguments;
  std::optional<std::size_t> archiveAt;
  std::vector<Argument> archives;
  std::size_t Count() const { return archiveAt ? archives.size() : 1; }
  std::vector<Argument> Run(std::size_t i) const;
};

// The runs that the words after ARJ give, held to `room` (ArgumentList).
Runs ArjRuns(const std::vector<std::string>& words, std::size_t room);

}  // namespace shell
