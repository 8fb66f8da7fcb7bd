// CD, CLS, ECHO, EXIT and REM, carried out by the interpreter.
#include "shell/internal_commands.h"

#include <string>

#include "dos/drives.h"
#include "dos/names.h"
#include "dos/resolver.h"
#include "terminal/terminal_clear.h"
#include "shell/command_line.h"
#include "shell/output.h"

namespace shell {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string PathText(char drive) {
  const std::optional<std::string> directory = dos::CurrentDirectory(drive);
  return std::string(1, drive) + ":\\" + directory.value_or("");
}

// CD alone (or with a drive alone) shows the current directory; with a
// directory it changes the current directory of that directory's drive.
void ChangeDirectory(std::string_view tail) {
  std::string argument;
  for (char c : TrimBlanks(tail)) {
    if (c != '"') argument += c;
  }
  if (argument.empty()) {
    SayLine(CurrentPathText());
    return;
  }
  if (argument.size() == 2 && argument[1] == ':') {
    const char drive = dos::UpperAscii(argument.substr(0, 1))[0];
    if (!dos::DriveExists(drive)) {
      SayLine("Invalid drive specification");
    } else {
      SayLine(PathText(drive));
    }
    return;
  }
  if (dos::ChangeDirectory(argument) != dos::ErrorNumber::None) SayLine("Invalid directory");
}

// ECHO alone shows the setting; ECHO ON and ECHO OFF change it; otherwise
// the text after the one separator is shown as it stands ("ECHO." shows an
// empty line).
void Echo(Session& session, std::string_view tail) {
  const std::string_view text = tail.empty() ? tail : tail.substr(1);
  if (TrimBlanks(tail).empty()) {
    SayLine(session.echo ? "ECHO is on" : "ECHO is off");
    return;
  }
  const std::string word = dos::UpperAscii(TrimBlanks(text));
  if (word == "ON" || word == "OFF") {
    session.echo = word == "ON";
    return;
  }
  SayLine(text);
}

}  // namespace

std::string CurrentPathText() { return PathText(dos::CurrentDrive()); }

std::string Prompt() { return CurrentPathText() + ">"; }

bool RunInternalCommand(Session& session, std::string_view name, std::string_view tail) {
  const std::string command = dos::UpperAscii(name);
  if (command == "CD" || command == "CHDIR") {
    ChangeDirectory(tail);
  } else if (command == "CLS") {
    FlushOutput();
    terminal::tty::ClearTerminal();
  } else if (command == "ECHO") {
    Echo(session, tail);
  } else if (command == "EXIT") {
    session.exitRequested = true;
  } else if (command == "REM") {
    // a remark: nothing to do
  } else {
    return false;
  }
  return true;
}

}  // namespace shell
