// The seven menu commands and the dispatch on Choice.
#include "menu/commands.h"

#include <source_location>
#include <string_view>

#include "console/channels.h"
#include "console/command.h"
#include "console/console.h"
#include "console/directory_answer.h"
#include "console/file_commands.h"
#include "console/key_poll.h"
#include "console/line_editor.h"
#include "console/listing.h"
#include "console/program.h"
#include "console/text.h"
#include "menu/command_lines.h"
#include "menu/config_file.h"
#include "menu/program_state.h"
#include "menu/screen_texts.h"

namespace menu {

using console::ClearScreen;
using console::Join;
using console::PrintLine;
using console::ReadLine;
using console::SetColor;
using console::SetCursor;

namespace {

// The colour of every answer line of items 2 to 5: light red, shown on
// black since background 8 shows as 0.
void AnswerColor() { SetColor(12, 8); }

// The directory a setting means where it is used, as a Linux user types
// it: "~" the home directory, a relative answer below the start directory
// (where VORNARJ.CFG is, wherever the items have moved since), and for
// ArjDir the arj program's own file its directory. The setting itself
// stays as typed.
console::Text DirectoryOf(const console::Text& setting,
                          std::source_location where = std::source_location::current()) {
  return console::DirectoryOfAnswer(setting, TheProgram().StartDirectory, {}, where);
}
console::Text ArjDirectory(std::source_location where = std::source_location::current()) {
  return console::DirectoryOfAnswer(TheProgram().ConfigRecord.ArjDir, TheProgram().StartDirectory, "ARJ", where);
}

// Whether a command line fits row 22 as it is shown there; one that does
// not is built again with each directory in its DOS names where they are
// shorter, as DOS would have shown it.
bool FitsItsRow(const console::Text& commandLine) { return StoredForm(commandLine).size() <= kCommandRoom; }

// Polls until a key comes and takes it, sleeping between looks: the sleep
// ends as soon as a key is in the buffer, one typed between a look and the
// sleep included (Pause would wait on for a newer one).
void TakeOneKey() {
  while (console::PollKey().empty()) console::WaitForKey();
}

// Item 1: the command line, upper-cased and left-trimmed, through the
// command interpreter. A command that failed keeps its messages on the
// screen, under one line that says so, until a key is pressed.
void ExecuteCommandLine() {
  ProgramState& program = TheProgram();
  program.RunCopy = StoredForm(program.CommandLine);
  if (console::RunCommand(program.RunCopy) == 0) return;
  console::NoticeAfterCommand("<< The Arj Command Line Failed! Press Any Key To Continue >>");
  TakeOneKey();
}

// Item 2: the archive directory listed, the archive asked for, the extract
// command built; the current directory is ArjDir afterwards.
void BuildExtractCommand() {
  ProgramState& program = TheProgram();
  const ConfigRecordFields& config = program.ConfigRecord;
  ClearScreen();
  SetColor(10, 0);
  console::ChangeDir(DirectoryOf(config.ArchiveDir));
  console::ListFiles("");
  SetCursor(21, 8);
  PrintLine("Please Enter The Path And Name Of The Arj File You Want To Unpack");
  SetCursor(22, 8);
  PrintLine("You May Use WildCards To Extract Multiple Files. IE: C:\\work\\*.*");
  SetCursor(24, 8);
  AnswerColor();
  program.ArchiveAnswer = ReadLine("Type The Name Of The File: ");
  const console::Text arjDir = ArjDirectory(), archiveDir = DirectoryOf(config.ArchiveDir),
                      extractDir = DirectoryOf(config.ExtractDir);
  program.CommandLine = ExtractCommand(arjDir, archiveDir, program.ArchiveAnswer, extractDir);
  if (!FitsItsRow(program.CommandLine)) {
    program.CommandLine = ExtractCommand(console::ShortestDosPath(arjDir), console::ShortestDosPath(archiveDir),
                                         program.ArchiveAnswer, console::ShortestDosPath(extractDir));
  }
  ClearScreen();
  console::ChangeDir(ArjDirectory());
}

// Item 3: what to pack and the new archive asked for, the compress command
// built.
void BuildCompressCommand() {
  ProgramState& program = TheProgram();
  const ConfigRecordFields& config = program.ConfigRecord;
  ClearScreen();
  SetColor(10, 0);
  SetCursor(8, 8);
  PrintLine("Please Enter The Path And Name Of The File(s) You Want To Compress");
  SetCursor(9, 8);
  PrintLine("You May Use WildCards To Compress Multiple Files. IE: C:\\work\\*.DOC");
  SetCursor(12, 8);
  AnswerColor();
  program.FilesAnswer = ReadLine("Type The Name Of The File(s) To Pack: ");
  SetCursor(14, 8);
  program.NewArchiveAnswer = ReadLine("Enter The Name Of The New ARJ File You Want To Create: ");
  const console::Text arjDir = ArjDirectory(), archiveDir = DirectoryOf(config.ArchiveDir),
                      files = console::PathsOfAnswer(program.FilesAnswer);
  program.CommandLine = CompressCommand(arjDir, archiveDir, program.NewArchiveAnswer, files);
  if (!FitsItsRow(program.CommandLine)) {
    program.CommandLine = CompressCommand(console::ShortestDosPath(arjDir), console::ShortestDosPath(archiveDir),
                                          program.NewArchiveAnswer, files);
  }
  ClearScreen();
}

// Items 4 and 5: a directory for this run only, taken as typed.
void ChangeDirectorySetting(std::string_view heading, std::string_view hint, std::string_view prompt,
                            console::Text& setting) {
  ClearScreen();
  SetColor(10, 0);
  SetCursor(8, 8);
  PrintLine(Join(heading, setting));
  SetCursor(9, 8);
  PrintLine(hint);
  SetCursor(12, 8);
  AnswerColor();
  setting = ReadLine(prompt);
  ClearScreen();
}

void ChangeExtractDirectory() {
  ChangeDirectorySetting("The Default Extract Directory Is Set To : ",
                         "Please Enter A New Directory Name For Arj To Unpack Files To",
                         "Type The Name Of The New Extract Directory: ", TheProgram().ConfigRecord.ExtractDir);
}

void ChangeArchiveDirectory() {
  ChangeDirectorySetting("The Default Compression Directory Is Set To : ",
                         "Please Enter A New Directory Name For Arj To Pack From",
                         "Type The Name Of The New Compression Directory: ",
                         TheProgram().ConfigRecord.ArchiveDir);
}

// Item 7: the farewell in the extract directory, and the end.
[[noreturn]] void Quit() {
  ClearScreen();
  console::ChangeDir(DirectoryOf(TheProgram().ConfigRecord.ExtractDir));
  SetCursor(12, 14);
  SetColor(12, 0);
  PrintLine(" Thanks For Using Vorn Arj From Lester Q. Vantom! ");
  console::CloseAllFiles();
  console::EndProgram();
}

// Any other Choice: one key, then the farewell.
[[noreturn]] void Fallback() {
  TakeOneKey();
  Quit();
}

}  // namespace

Stage Dispatch() {
  switch (TheProgram().Choice) {
    case 1: ExecuteCommandLine(); return Stage::MainLoop;
    case 2: BuildExtractCommand(); return Stage::MainLoop;
    case 3: BuildCompressCommand(); return Stage::MainLoop;
    case 4: ChangeExtractDirectory(); return Stage::MainLoop;
    case 5: ChangeArchiveDirectory(); return Stage::MainLoop;
    case 6: DeleteConfig(); return Stage::Questionnaire;  // a plain jump, not the trap
    case 7: Quit();
    default: Fallback();
  }
}

}  // namespace menu
