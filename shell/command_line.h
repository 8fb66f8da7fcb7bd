// Reading a command line the DOS way: the parameter text of vorncmd, the
// "@" that hides a batch line, the command word and the words after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The parameter text: the arguments joined by blanks, so that
// `vorncmd /C "ARJ L X"` and `vorncmd "/C ARJ L X"` are the same.
std::string ParameterText(const std::vector<std::string>& arguments);

// The command of a parameter text that starts with /C (either case) and a
// blank or its end; empty optional when it does not (interactive use).
std::optional<std::string> CommandOfParameterText(std::string_view text);

struct CommandLine {
  bool silent = false;  // led by "@": not echoed in a batch file
  std::string name;     // the command word ("CD", "C:\USR\BIN\ARJ")
  std::string tail;     // everything after the command word, as typed
};

// Leading blanks and "@" go; the command word ends at a blank, or where an
// internal command name is followed by one of \ / . ; , = + (so "CD\MENU"
// is CD with "\MENU", "ECHO." is ECHO with ".").
CommandLine SplitCommandLine(std::string_view line);

// The words of a tail: split at blanks and tabs; double quotes group
// blanks into a word and are removed.
std::vector<std::string> SplitWords(std::string_view tail);

}  // namespace shell
