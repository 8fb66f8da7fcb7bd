// vorncmd, the command interpreter, run as the programs run it: the
// parameter text, internal commands, program look-up, DOS path arguments
// with wildcards, batch files (VORN.BAT among them), and the real arj.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/dos_path.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::DosPath;
using test_support::PipedResult;
using test_support::RunPiped;
using test_support::TempDir;
namespace fs = std::filesystem;

// Prints each argument as [arg] on a line of its own.
constexpr const char* kShowArgs = "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n";

// Splits at newlines and drops the newlines themselves. "a\n\nb" gives "a", "" and "b". A final
// newline adds no empty last entry, and text after the last newline is kept as a line, so a list
// from here can't tell "a\n" from "a". Empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Without a newline the rest of the text is the last line. start then becomes size + 1, which
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A temporary directory that is drive D:, with C: the host root.
class VorncmdTest : public testing::Test {
 protected:
  std::vector<std::string> Env(std::vector<std::string> more = {}) const {
    std::vector<std::string> env = {"VORN_DRIVES=C=/,D=" + dir_.str(), "COMSPEC"};
    env.insert(env.end(), more.begin(), more.end());
    return env;
  }

  // Puts the interpreter's path in front of args, so callers pass just its arguments. An empty cwd
  // means the directory that is drive D:, which is why the prompts expected below begin as D:\>.
  // Entries in env are added after the drive settings and don't replace the list.
  PipedResult Run(std::vector<std::string> args, const std::string& stdinBytes = {},
                  std::vector<std::string> env = {}, std::string cwd = {}) const {
    args.insert(args.begin(), BinaryPath("vorncmd"));
    return RunPiped(args, Env(std::move(env)), cwd.empty() ? dir_.str() : cwd, stdinBytes);
  }

  // Writes a script and sets its mode to 0750. The execute bit matters, since a file without it is
  // answered with "Bad command or file name", as PLAIN shows below. The path returned is the
  // host's.
  fs::path Program(std::string_view relative, std::string_view script) const {
    const fs::path path = dir_.WriteFile(relative, script);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return path;
  }

  // googletest builds a new fixture object for each test, so files made in one test are not found
  // by another.
  TempDir dir_;
};

// --- The parameter text ------------------------------------------------

TEST_F(VorncmdTest, ArgumentsJoinedByBlanksMakeTheParameterText) {
  Program("BIN/SHOWARGS", kShowArgs);
  // The same command is given with /C as its own argument, with everything in one argument, with
  // each word apart, and with /c and runs of blanks. One expected output for the four means that
  // neither the way the words are divided nor the number of blanks between them reaches the
  // program.
  const std::vector<std::vector<std::string>> spellings = {
      {"/C", "D:\\BIN\\SHOWARGS L X"},
      {"/C D:\\BIN\\SHOWARGS L X"},
      {"/C", "D:\\BIN\\SHOWARGS", "L", "X"},
      {"/c", "D:\\BIN\\SHOWARGS   L   X"},
  };
  for (const auto& args : spellings) {
    const PipedResult result = Run(args);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.stdoutBytes, "[L]\n[X]\n") << args[0];
  }
}

TEST_F(VorncmdTest, ExitStatusIsTheProgramsAndNotFoundSaysSo) {
  Program("SEVEN", "#!/bin/sh\nexit 7\n");
  dir_.MakeDir("ADIR");
  dir_.WriteFile("PLAIN", "#!/bin/sh\necho never\n");  // not executable
  Program("NOSHEBANG", "echo never\n");                  // not a host program
  EXPECT_EQ(Run({"/C SEVEN"}).exitStatus, 7);
  // In turn: no such file, a directory, a script without the execute bit, an executable file
  // without a #! line, a path through a missing directory, and a bare drive. The message is
  // expected on standard output, with status 1.
  for (const char* missing : {"NOSUCH", "ADIR", "PLAIN", "NOSHEBANG", "D:\\NOSUCH\\X", "D:"}) {
    const PipedResult result = Run({"/C", missing});
    EXPECT_TRUE(result.exited) << missing;
    EXPECT_EQ(result.exitStatus, 1) << missing;
    EXPECT_EQ(result.stdoutBytes, "Bad command or file name\n") << missing;
  }
}

// A program killed by a signal failed: its status is 128 and the signal,
// as a POSIX shell gives it, never the 0 of a success.
TEST_F(VorncmdTest, AProgramKilledByASignalGivesTheSignalsStatus) {
  Program("TERMED", "#!/bin/sh\nkill -TERM $$\n");
  Program("KILLED", "#!/bin/sh\nkill -KILL $$\n");
  Program("ABORTED", "#!/bin/sh\nkill -ABRT $$\n");
  const struct {
    const char* command;
    int status;
  } cases[] = {{"TERMED", 128 + 15}, {"KILLED", 128 + 9}, {"ABORTED", 128 + 6}};
  for (const auto& c : cases) {
    const PipedResult result = Run({"/C", c.command});
    EXPECT_TRUE(result.exited) << c.command;
    EXPECT_EQ(result.exitStatus, c.status) << c.command;
  }
}

// A parent may leave SIGCHLD ignored (bash hands that on, dash does not);
// the statuses of the programs run are still what they were.
TEST_F(VorncmdTest, ExitStatusSurvivesAnIgnoredChildSignal) {
  Program("SEVEN", "#!/bin/sh\nexit 7\n");
  // With SIGCHLD ignored the kernel discards a child's status and waiting for it fails with
  // ECHILD. An interpreter that kept the inherited setting could not report 1 or 7 here. TRUE
  // guards the other side, that success isn't turned into an error.
  const struct {
    const char* command;
    int status;
  } cases[] = {{"FALSE", 1}, {"SEVEN", 7}, {"TRUE", 0}};
  for (const auto& c : cases) {
    // For bash -c the first word after the script is $0 and the next is $1, here the interpreter's
    // path and the command. An ignored signal stays ignored across exec, and exec keeps the
    // process, so the status read back is the interpreter's own and not that of bash.
    const PipedResult result = RunPiped({"/bin/bash", "-c", "trap '' CHLD; exec \"$0\" /C \"$1\"",
                                         BinaryPath("vorncmd"), c.command},
                                        Env(), dir_.str());
    EXPECT_TRUE(result.exited) << c.command;
    EXPECT_EQ(result.exitStatus, c.status) << c.command;
  }
}

// --- Internal commands -------------------------------------------------

TEST_F(VorncmdTest, EchoForms) {
  struct Case {
    const char* line;
    const char* output;
  };
  // One blank after ECHO is the separator and the rest belong to the text, so three blanks typed
  // print two. ECHO alone tells the state, while "ECHO." prints an empty line.
  const Case cases[] = {
      {"ECHO hello world", "hello world\n"},
      {"echo   two blanks kept", "  two blanks kept\n"},
      {"ECHO.", "\n"},
      {"ECHO", "ECHO is on\n"},
      {"@ECHO hidden at", "hidden at\n"},
      {"ECHO off", ""},
      {"REM nothing at all", ""},
  };
  // Each line has a process of its own, so "ECHO off" can't change the outcome of another case.
  for (const Case& c : cases) EXPECT_EQ(Run({"/C", c.line}).stdoutBytes, c.output) << c.line;
}

TEST_F(VorncmdTest, InteractiveUntilExitWithPromptAndDirectoryChanges) {
  dir_.MakeDir("Sub Dir");
  dir_.MakeDir("WORK");
  // Input from a pipe is not echoed, so what follows a prompt in the output is the command's own
  // text. The ECHO after EXIT shows that the rest of the input is left alone.
  const PipedResult result = Run({}, "CD D:\\WORK\nCD\nCD ..\nCD \"sub dir\"\ncd\nCD D:\\NOPE\nEXIT\nECHO never\n");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
  // A command that prints nothing adds one newline, which just ends the prompt's line. One that
  // prints ends its own line and then adds the empty one, hence the "" after "D:\WORK>D:\WORK".
  // "Sub Dir" has a blank, so the prompt shows it as SUBDIR~1. A failed CD leaves the directory as
  // it was.
  const std::vector<std::string> lines = Lines(result.stdoutBytes);
  // Each command leaves an empty line before the next prompt.
  const std::vector<std::string> expected = {
      "D:\\>",
      "D:\\WORK>D:\\WORK",
      "",
      "D:\\WORK>",
      "D:\\>",
      "D:\\SUBDIR~1>D:\\SUBDIR~1",
      "",
      "D:\\SUBDIR~1>Invalid directory",
      "",
      "D:\\SUBDIR~1>",
  };
  EXPECT_EQ(lines, expected) << result.stdoutBytes;
}

TEST_F(VorncmdTest, DotDotAfterADirectoryThatIsMissingIsResolvedInTheName) {
  dir_.MakeDir("WORK");
  // NOPE doesn't exist, so the host would refuse NOPE/../WORK. The name must be reduced to D:\WORK
  // before the host is asked. The second line reduces to D:\NOPE, which is missing, and the prompt
  // stays in WORK.
  const PipedResult result = Run({}, "CD D:\\NOPE\\..\\WORK\nCD D:\\NOPE\\..\\NOPE\nEXIT\n");
  EXPECT_EQ(Lines(result.stdoutBytes),
            (std::vector<std::string>{"D:\\>", "D:\\WORK>Invalid directory", "", "D:\\WORK>"}))
      << result.stdoutBytes;
}

TEST_F(VorncmdTest, EmptyCommandAndEndOfInputAreInteractiveAndEnd) {
  // No arguments, /C alone and /C with just blanks after it have to behave alike: an empty command
  // leads to the prompt.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{}, {"/C"}, {"/C   "}}) {
    const PipedResult result = Run(args, "ECHO typed\n");
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    // End of input closes the last prompt's line with a newline. After EXIT there is no such
    // newline, as the other expected outputs show.
    EXPECT_EQ(result.stdoutBytes, "D:\\>typed\n\nD:\\>\n");
  }
}

TEST_F(VorncmdTest, ClsClearsTheTerminal) {
  test_support::PtyTerminal::Options options;
  options.argv = {BinaryPath("vorncmd"), "/C", "CLS"};
  options.env = Env();
  options.cwd = dir_.str();
  // Text on the screen before the start is needed, as on an empty screen a CLS that did nothing
  // would pass too.
  options.screenBefore = "earlier output\r\nof a shell";
  test_support::PtyTerminal term(options);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_FALSE(term.Find("earlier")) << term.Dump();
  EXPECT_FALSE(term.Find("shell")) << term.Dump();
  // Rows and columns count from 1, so this is the top left corner. It also shows that nothing was
  // printed after the clearing.
  EXPECT_EQ(term.CursorRow(), 1);
  EXPECT_EQ(term.CursorCol(), 1);
}

// --- Host text at the edges ---------------------------------------------

// From a Linux shell in a UTF-8 terminal: the words come as UTF-8, arj
// gets the host's names, and the prompt shows the directory's DOS name as
// the terminal shows text.
TEST_F(VorncmdTest, Utf8WordsAndPromptInATerminal) {
  dir_.WriteFile("Docs Été/café.txt", "au lait\r\n");
  test_support::PtyTerminal::Options options;
  options.argv = {BinaryPath("vorncmd")};
  options.env = Env({"PATH=/usr/bin:/bin"});
  options.cwd = dir_.str();
  test_support::PtyTerminal term(options);
  ASSERT_TRUE(term.WaitForTextAnywhere("D:\\>")) << term.Dump();
  term.Text("CD Docs Été");
  term.Enter();
  // The DOS name is made from "Docs Été" by leaving out the blank, taking upper case and keeping
  // six characters before ~1. É counts as one character here, although it is two bytes in UTF-8.
  ASSERT_TRUE(term.WaitForTextAnywhere("D:\\DOCSÉT~1>")) << term.Dump();
  term.Text("ARJ A X café.txt");
  term.Enter();
  ASSERT_TRUE(term.WaitFor([&] { return term.RowText(term.CursorRow()).starts_with("D:\\DOCSÉT~1>"); },
                           std::chrono::seconds(30)))
      << term.Dump();
  // A control byte typed is shown as its glyph, never sent raw.
  term.Text("ECHO \x1b[7mX");
  term.Enter();
  // U+2190, the left arrow, is the glyph code page 437 has for byte 0x1B.
  ASSERT_TRUE(term.WaitForTextAnywhere("\u2190[7mX")) << term.Dump();
  term.Text("EXIT");
  term.Enter();
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitStatus(), 0);
  // The raw bytes are searched because a terminal would act on the sequence and switch to reverse
  // video, and the screen's text would not show that it had been sent.
  EXPECT_EQ(term.RawOutput().find("\x1b[7mX"), std::string::npos);

  dir_.MakeDir("back");
  // The host's arj unpacks without the interpreter in between. The name café.txt must therefore be
  // right in the archive itself, not just translated the same way in both directions.
  const PipedResult extract = RunPiped({"/usr/bin/arj", "e", (dir_ / "Docs Été/X.arj").string(), "-i2"}, Env(),
                                       (dir_ / "back").string());
  EXPECT_EQ(extract.exitStatus, 0) << extract.stdoutBytes;
  EXPECT_EQ(dir_.ReadFile("back/café.txt"), "au lait\r\n");
}

TEST_F(VorncmdTest, Utf8ArgumentsAndLinesAreHostTextAndRedirectedOutputIsBytes) {
  dir_.MakeDir("Docs Été");
  Program("BIN/SHOWARGS", kShowArgs);
  struct Case {
    std::vector<std::string> args;
    std::string stdinBytes;
    int status;
    std::string output;
  };
  // In code page 437 É is 0x90 and é is 0x82, so "Été" comes out as 0x90, t, 0x82. A refused line
  // given with /C ends with status 1. At the prompt the refusal costs just that line: "ECHO ok"
  // still runs and the status is 0. The byte 0xFF occurs nowhere in UTF-8, and 0xC3 needs a second
  // byte that the newline is not.
  const Case cases[] = {
      {{"/C", "CD Docs Été"}, "", 0, ""},
      // What is no name of a file passes to a program as it was typed.
      {{"/C", "D:\\BIN\\SHOWARGS Ünïcödé -é"}, "", 0, "[Ünïcödé]\n[-é]\n"},
      // Redirected output: the bytes of code page 437.
      {{"/C", "ECHO Été"}, "", 0, "\x90t\x82\n"},
      {{}, "CD Docs Été\nEXIT\n", 0, "D:\\>\nD:\\DOCS\x90T~1>"},
      // Text with no CP437 form, or no UTF-8 at all, is refused whole.
      {{"/C", "ECHO 日本"}, "", 1, "Invalid character in command line\n"},
      {{"/C", "ECHO \xff"}, "", 1, "Invalid character in command line\n"},
      {{}, "ECHO \xc3\nECHO ok\nEXIT\n", 0, "D:\\>Invalid character in command line\n\nD:\\>ok\n\nD:\\>"},
  };
  for (const Case& c : cases) {
    const PipedResult result = Run(c.args, c.stdinBytes);
    EXPECT_EQ(result.exitStatus, c.status) << c.stdinBytes << result.stdoutBytes;
    EXPECT_EQ(result.stdoutBytes, c.output) << c.stdinBytes;
  }
}

// At the interactive prompt Ctrl-C and Ctrl-\ drop the line typed and give
// a new prompt, as a shell does; a program started from it still gets
// them and ends, and the interpreter goes on.
TEST_F(VorncmdTest, CtrlCAndCtrlBackslashAtThePromptGiveANewPrompt) {
  // "waiting" tells that the program has started. exec puts sleep in the shell's place, so no
  // shell is left between the interpreter and the process that Ctrl-C must end.
  Program("BIN/WAITS", "#!/bin/sh\necho waiting\nexec sleep 60\n");
  test_support::PtyTerminal::Options options;
  options.argv = {BinaryPath("vorncmd")};
  options.env = Env();
  options.cwd = dir_.str();
  test_support::PtyTerminal term(options);
  const auto promptOn = [&](int row) { return term.WaitForText(row, 1, "D:\\>"); };
  ASSERT_TRUE(promptOn(1)) << term.Dump();
  // No Enter is sent, so the line is still being typed when Ctrl-C comes. The new prompt is
  // expected on the very next row.
  term.Text("ECHO dropped");
  term.Ctrl('C');
  ASSERT_TRUE(promptOn(2)) << term.Dump();
  EXPECT_TRUE(term.Find("^C")) << term.Dump();
  term.Text("ECHO dropped too");
  term.Ctrl('\\');
  ASSERT_TRUE(promptOn(3)) << term.Dump();
  term.Text("D:\\BIN\\WAITS\r");
  // Rows 1 to 3 hold the two dropped lines and the command, so the program's output begins on row
  // 4. Row 5 lies between it and the prompt that comes back on row 6.
  ASSERT_TRUE(term.WaitForText(4, 1, "waiting")) << term.Dump();
  // Between its "waiting" and its sleep the script may not have its
  // program yet: until one Ctrl-C finds it.
  ASSERT_TRUE(term.SendUntil("\x03", [&] { return term.RowText(6).starts_with("D:\\>"); })) << term.Dump();
  term.Text("ECHO kept\r");
  ASSERT_TRUE(term.WaitForText(7, 1, "kept")) << term.Dump();
  // The dropped lines were echoed as typed, never run.
  for (int row = 1; row <= 7; ++row) EXPECT_FALSE(term.RowText(row).starts_with("dropped")) << term.Dump();
  term.Text("EXIT\r");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitStatus(), 0);
}

// --- Program look-up ---------------------------------------------------

TEST_F(VorncmdTest, ExtensionsTriedInDosOrderThenTheHostName) {
  struct Case {
    std::vector<std::string> files;  // in the current directory
    const char* typed;
    const char* runs;
  };
  // The order is .com, .exe, .bat, then the bare name, in any case of letters. An extension that
  // is typed is tried first: TOOL.BAT passes over tool.com, and TOOL.EXE takes tool.exe before it
  // falls back to tool.
  const Case cases[] = {
      {{"tool.com", "TOOL.EXE", "tool.bat", "tool"}, "TOOL", "tool.com"},
      {{"TOOL.EXE", "tool.bat", "tool"}, "tool", "TOOL.EXE"},
      {{"tool.bat", "tool"}, "Tool", "tool.bat"},
      {{"tool"}, "TOOL", "tool"},
      {{"tool"}, "TOOL.EXE", "tool"},  // a DOS program name finds the host program
      {{"tool.exe", "tool"}, "TOOL.EXE", "tool.exe"},
      {{"tool.com", "tool.bat"}, "TOOL.BAT", "tool.bat"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, since files left from an earlier one would be found first.
    // The tool.com of the first case would win in the second.
    TempDir here;
    for (const std::string& file : c.files) {
      // Each file prints its own name, so the output tells which one ran. The .bat files hold a
      // batch line and the others a shell script.
      const fs::path path = file.ends_with(".bat")
                                ? here.WriteFile(file, "@ECHO " + file + "\r\n")
                                : here.WriteFile(file, "#!/bin/sh\necho " + file + "\n");
      fs::permissions(path, fs::perms::owner_all);
    }
    // This directory is reached through C:, which is the host root, and not through D:.
    const PipedResult result = Run({"/C", c.typed}, {}, {}, here.str());
    EXPECT_EQ(result.stdoutBytes, std::string(c.runs) + "\n") << c.typed << " with " << c.files.size() << " files";
  }
}

TEST_F(VorncmdTest, PathSearchedAfterTheCurrentDirectory) {
  Program("hostbin/Finder", "#!/bin/sh\necho host path\n");
  Program("DOSBIN/FINDER2", "#!/bin/sh\necho dos path\n");
  // The first entry doesn't exist, and the search has to go on past it.
  const std::string hostPath = "PATH=/nonexistent:" + (dir_ / "hostbin").string();
  EXPECT_EQ(Run({"/C FINDER"}, {}, {hostPath}).stdoutBytes, "host path\n");
  // PATH may also be written the DOS way, with semicolons and drive letters. The colon after a
  // drive letter must not be taken for the host's separator.
  EXPECT_EQ(Run({"/C FINDER2"}, {}, {"PATH=C:\\NOPE;D:\\DOSBIN"}).stdoutBytes, "dos path\n");
  // The current directory comes first.
  Program("finder", "#!/bin/sh\necho current\n");
  EXPECT_EQ(Run({"/C FINDER"}, {}, {hostPath}).stdoutBytes, "current\n");
  // ARJ from the host PATH (/usr/bin), as the menu program's commands need.
  const PipedResult arj = Run({"/C ARJ"}, {}, {"PATH=/usr/local/bin:/usr/bin:/bin"});
  // Started without arguments, arj prints its name and usage. Its status is not checked, just that
  // it was found and ran.
  EXPECT_NE(arj.stdoutBytes.find("ARJ"), std::string::npos) << arj.stdoutBytes;
  EXPECT_EQ(arj.stdoutBytes.find("Bad command"), std::string::npos);
}

// --- Arguments ---------------------------------------------------------

TEST_F(VorncmdTest, DosPathArgumentsBecomeHostPathsWithWildcardsExpanded) {
  Program("BIN/SHOWARGS", kShowArgs);
  dir_.WriteFile("Docs/a.doc", "a");
  dir_.WriteFile("Docs/B.DOC", "b");
  dir_.WriteFile("Docs/c.txt", "c");
  dir_.MakeDir("Docs/sub.doc");  // a directory is no file to hand over
  const std::string d = dir_.str();
  struct Case {
    std::string typed;
    std::vector<std::string> got;
  };
  const Case cases[] = {
      {"D:\\DOCS\\*.DOC", {d + "/Docs/B.DOC", d + "/Docs/a.doc"}},
      {"d:/docs/?.doc", {d + "/Docs/B.DOC", d + "/Docs/a.doc"}},
      {"DOCS\\*.DOC", {"Docs/B.DOC", "Docs/a.doc"}},  // typed relative: stays relative
      {"*.TXT", {}},                                    // no match here: as it stands
      {"docs\\C.TXT", {"Docs/c.txt"}},
      {"D:\\DOCS\\", {d + "/Docs/"}},
      {"D:\\NEW", {d + "/NEW"}},  // not there yet
      {"-i2", {"-i2"}},
      {"/X", {"/X"}},
      // A leading slash is the host's root, whichever drive is current; a
      // leading backslash the current drive's.
      {d + "/DOCS/*.DOC", {d + "/Docs/B.DOC", d + "/Docs/a.doc"}},
      {"/DOCS/*.DOC", {}},
      {"\\docs/c.txt", {d + "/Docs/c.txt"}},
      {"-d:\\x", {"-d:\\x"}},  // an option, even with a path in it
      {"plain", {"plain"}},
      {"\"two words\"", {"two words"}},
  };
  for (const Case& c : cases) {
    const PipedResult result = Run({"/C", "D:\\BIN\\SHOWARGS", c.typed});
    std::vector<std::string> expected;
    for (const std::string& arg : c.got) expected.push_back("[" + arg + "]");
    if (c.got.empty()) expected.push_back("[" + c.typed + "]");
    EXPECT_EQ(Lines(result.stdoutBytes), expected) << c.typed;
  }
}

TEST_F(VorncmdTest, LongHostNamesTypedWholeOnDriveC) {
  Program("Long Directory Name/SHOWARGS", kShowArgs);
  dir_.WriteFile("Long Directory Name/Report.doc", "r");
  const std::string dos = DosPath(dir_.path());
  // The program is typed in lower case and the file in upper case, and neither matches the host's
  // spelling. Both names need quotes for their blanks. The output must show the directory and file
  // as the host spells them.
  const std::string program = dos + "\\long directory name\\showargs";
  const PipedResult result = Run({"/C", "\"" + program + "\" \"" + dos + "\\LONG DIRECTORY NAME\\*.DOC\""});
  EXPECT_EQ(result.stdoutBytes, "[" + dir_.str() + "/Long Directory Name/Report.doc]\n");
}

// --- Batch files -------------------------------------------------------

TEST_F(VorncmdTest, BatchFileEchoesLinesUntilEchoOff) {
  Program("BIN/SHOWARGS", kShowArgs);
  // With echo on, a line is shown after an empty line and the prompt, and a leading @ hides it.
  // The empty line and the label show nothing. ECHO OFF is itself still shown, and after it just
  // output appears. 0x1A ends the file, so the last ECHO doesn't run. That byte stands in a
  // literal of its own because the E and C of ECHO are hex digits and would be read as part of the
  // escape.
  dir_.WriteFile("RUN.BAT",
                 "ECHO first\r\n"
                 "@ECHO hidden line\r\n"
                 "\r\n"
                 ":label\r\n"
                 "ECHO OFF\r\n"
                 "D:\\BIN\\SHOWARGS one\r\n"
                 "REM done\r\n"
                 "\x1a"
                 "ECHO after the end mark\r\n");
  const PipedResult result = Run({"/C RUN"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.stdoutBytes,
            "\nD:\\>ECHO first\nfirst\n"
            "hidden line\n"
            "\nD:\\>ECHO OFF\n"
            "[one]\n");
}

// Read a line at a time: lines across the reads, one longer than any
// command can be (read through and refused, the next one runs), the end
// mark after the first read, a last line without its line end.
TEST_F(VorncmdTest, BatchLinesAreWholeAcrossReadsAndAnOverlongOneIsRefused) {
  const std::string wide(70000, 'w');
  const struct {
    const char* what;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"a line across two reads", "@ECHO OFF\r\nECHO " + wide + "\r\nECHO next\r\n", wide + "\nnext\n"},
      {"an over-long line", "@ECHO OFF\r\nECHO " + std::string(200 * 1024, 'l') + "\r\nECHO after it\r\n",
       "Bad command or file name\nafter it\n"},
      {"the end mark past the first read",
       "@ECHO OFF\r\nREM " + wide + "\r\nECHO before the mark\r\n\x1a" "ECHO after the mark\r\n", "before the mark\n"},
      {"the last line without its end", "@ECHO OFF\nECHO last", "last\n"},
      {"an empty file", "", ""},
  };
  for (const auto& c : cases) {
    dir_.WriteFile("LINES.BAT", c.bytes);
    const PipedResult result = Run({"/C LINES"});
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_EQ(result.stdoutBytes, c.shown) << c.what;
  }
}

TEST_F(VorncmdTest, BatchStartedFromBatchTakesItsPlaceAndExitEndsAll) {
  // There is no return to FIRST, so "back in first" is not printed. SECOND has no ECHO OFF of its
  // own, yet its lines aren't shown: the setting carries over. Its EXIT ends the interpreter too,
  // so the second line of input doesn't run.
  dir_.WriteFile("FIRST.BAT", "@ECHO OFF\r\nECHO in first\r\nSECOND\r\nECHO back in first\r\n");
  dir_.WriteFile("SECOND.BAT", "ECHO in second\r\nEXIT\r\nECHO never\r\n");
  const PipedResult result = Run({}, "FIRST.BAT\nECHO interactive again\n");
  EXPECT_EQ(result.stdoutBytes, "D:\\>in first\nin second\n");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(VorncmdTest, EchoComesBackOnAfterABatchFile) {
  dir_.WriteFile("QUIET.BAT", "@ECHO OFF\r\nECHO quiet\r\n");
  // The second line asks for the state once the batch file is over. "ECHO is on" shows that its
  // ECHO OFF ended with it.
  const PipedResult result = Run({}, "QUIET\nECHO\n");
  EXPECT_EQ(result.stdoutBytes, "D:\\>quiet\n\nD:\\>ECHO is on\n\nD:\\>\n");
}

TEST_F(VorncmdTest, ABatchFileNamedAsTheFirstArgumentRuns) {
  dir_.WriteFile("Menu/VORN.BAT", "@ECHO OFF\r\nECHO batch ran\r\n");
  // With or without the extension, in any case, or as a full path. The input holds a command that
  // must not run: the interpreter ends with the batch file and doesn't go on to a prompt.
  for (const char* name : {"VORN.BAT", "vorn.bat", "VORN", "Vorn", "D:\\MENU\\VORN.BAT"}) {
    const PipedResult result = Run({name}, "ECHO never\n", {}, (dir_ / "Menu").string());
    EXPECT_TRUE(result.exited) << name;
    EXPECT_EQ(result.exitStatus, 0) << name;
    EXPECT_EQ(result.stdoutBytes, "batch ran\n") << name;
  }
  // A name that names no batch file is no prompt either.
  for (const char* name : {"NOSUCH.BAT", "NOSUCH", "Menu"}) {
    // This runs in the directory above, where Menu is a directory and so no batch file.
    const PipedResult result = Run({name}, "ECHO never\n");
    EXPECT_EQ(result.exitStatus, 1) << name;
    EXPECT_EQ(result.stdoutBytes, "Bad command or file name\n") << name;
  }
}

TEST_F(VorncmdTest, TheInstallersBatchFileStartsTheMenuProgramInItsDirectory) {
  // What vorn writes for the path answer "menu", with the menu program
  // stood in for by a script that tells where it runs.
  Program("Menu/vornarj", "#!/bin/sh\necho \"menu program in $(pwd)\"\n");
  // Three things must work together here. CLS writes no bytes when the output is no terminal,
  // CD\MENU is understood without a blank after CD, and VORNARJ.EXE finds the host's file vornarj,
  // which has no extension.
  dir_.WriteFile("Menu/VORN.BAT",
                 "@ECHO OFF\r\n@CLS\r\n@ECHO                 Loading Vorn Arj Menu Program\r\n"
                 "@CD\\MENU\r\n@VORNARJ.EXE\r\n");
  dir_.MakeDir("ELSEWHERE");
  struct Case {
    std::vector<std::string> args;
    const char* from;
  };
  const Case cases[] = {
      {{"/C", "C:\\MENU\\VORN.BAT"}, "ELSEWHERE"},
      {{"VORN.BAT"}, "Menu"},  // as the README says to start it
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {BinaryPath("vorncmd")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // C: is the temporary directory here and not the host root, so that \MENU names its Menu. The
    // settings from Env() would not do, so the program is run directly.
    const PipedResult result = RunPiped(argv, {"VORN_DRIVES=C=" + dir_.str(), "COMSPEC"}, (dir_ / c.from).string());
    EXPECT_EQ(result.exitStatus, 0) << c.args.back();
    // The first blank after ECHO is the separator, and the 16 after it are printed. The path from
    // pwd shows that the program inherits the directory set by CD, also when the start was in
    // ELSEWHERE.
    EXPECT_EQ(result.stdoutBytes, std::string(16, ' ') + "Loading Vorn Arj Menu Program\n" +
                                      "menu program in " + dir_.str() + "/Menu\n")
        << c.args.back();
  }
}

// --- The real arj ------------------------------------------------------

TEST_F(VorncmdTest, ArjPacksWildcardFilesOfBothCasesAndExtractsThemBack) {
  const std::string aBytes = "first file\r\nwith two lines\r\n";
  std::string bBytes = "second\x1a file";
  // The NUL is added as a char, because a C string added with += would end at it. With 0x1A and
  // 0xFF it makes the file one that any handling as text would damage.
  bBytes += '\0';
  bBytes += "\xff binary tail";
  dir_.WriteFile("DOCS/a.doc", aBytes);
  dir_.WriteFile("DOCS/B.DOC", bBytes);
  dir_.WriteFile("DOCS/other.txt", "not packed");
  dir_.MakeDir("OUT");

  // NEW has no extension and doesn't exist, so it passes as a translated path and the archive
  // comes out as NEW.arj. Later commands name it NEW.ARJ, which has to find that file.
  const PipedResult pack = Run({"/C C:\\USR\\BIN\\ARJ A D:\\NEW D:\\DOCS\\*.DOC -i2"});
  ASSERT_TRUE(pack.exited);
  EXPECT_EQ(pack.exitStatus, 0) << pack.stdoutBytes;
  ASSERT_TRUE(fs::exists(dir_ / "NEW.arj")) << pack.stdoutBytes;

  const PipedResult list = Run({"/C ARJ L D:\\NEW.ARJ"});
  EXPECT_EQ(list.exitStatus, 0) << list.stdoutBytes;
  EXPECT_NE(list.stdoutBytes.find("a.doc"), std::string::npos) << list.stdoutBytes;
  EXPECT_NE(list.stdoutBytes.find("B.DOC"), std::string::npos) << list.stdoutBytes;
  EXPECT_EQ(list.stdoutBytes.find("other.txt"), std::string::npos) << list.stdoutBytes;
  EXPECT_NE(list.stdoutBytes.find("2 files"), std::string::npos) << list.stdoutBytes;

  // The backslash at the end is kept as a slash on the host path, which tells arj that OUT is the
  // directory to unpack into and not a file to take out.
  const PipedResult extract = Run({"/C ARJ E D:\\NEW.ARJ D:\\OUT\\ -i2"});
  EXPECT_EQ(extract.exitStatus, 0) << extract.stdoutBytes;
  EXPECT_EQ(dir_.ReadFile("OUT/a.doc"), aBytes);
  EXPECT_EQ(dir_.ReadFile("OUT/B.DOC"), bBytes);
  EXPECT_FALSE(dir_.Exists("OUT/other.txt"));
}


// --- ARJ's command line with the real arj --------------------------------

class VorncmdArjTest : public VorncmdTest {
 protected:
  // The whole line is one argument after /C, as a calling program would pass it. PATH is set so
  // that a plain ARJ is found.
  PipedResult Arj(const std::string& line, const std::string& cwd = {}) const {
    return Run({"/C", line}, {}, {"PATH=/usr/bin:/bin"}, cwd);
  }
  // An archive made by arj itself from files in the directory `from`.
  void MakeArchive(const std::string& name, const std::string& from, const std::vector<std::string>& files) const {
    // arj is called directly, so a fault in the interpreter can't spoil the archives that the
    // tests start from. The name is relative, so the archive lands in `from`.
    std::vector<std::string> argv = {"/usr/bin/arj", "a", name};
    argv.insert(argv.end(), files.begin(), files.end());
    argv.push_back("-i2");
    const PipedResult made = RunPiped(argv, Env(), (dir_ / from).string());
    // A failed ASSERT leaves just this function, which is why it returns void. The calling test is
    // marked as failed but goes on.
    ASSERT_EQ(made.exitStatus, 0) << made.stdoutBytes;
  }
};

TEST_F(VorncmdArjTest, AWildcardArchiveNameExtractsEveryMatchingArchive) {
  std::string binary = "second\x1a file";
  binary += '\0';
  binary += "\xff tail";
  dir_.WriteFile("src1/first.txt", "first file\r\n");
  dir_.WriteFile("src2/Second.Bin", binary);
  MakeArchive("one", "src1", {"first.txt"});
  MakeArchive("Two", "src2", {"Second.Bin"});
  // The archives are made apart and then moved together, so that one wildcard matches both and
  // arch holds nothing else.
  fs::create_directories(dir_ / "arch");
  fs::rename(dir_ / "src1/one.arj", dir_ / "arch/one.arj");
  fs::rename(dir_ / "src2/Two.arj", dir_ / "arch/Two.arj");
  dir_.MakeDir("outdir");

  const PipedResult extract = Arj("ARJ E " + DosPath(dir_ / "arch") + "\\*.ARJ OUTDIR\\ -I2");
  EXPECT_TRUE(extract.exited);
  EXPECT_EQ(extract.exitStatus, 0) << extract.stdoutBytes;
  EXPECT_EQ(dir_.ReadFile("outdir/first.txt"), "first file\r\n");
  EXPECT_EQ(dir_.ReadFile("outdir/Second.Bin"), binary);
}

TEST_F(VorncmdArjTest, NamesToPackAreFoundInAnyCase) {
  dir_.WriteFile("notes.txt", "notes\n");
  dir_.WriteFile("Report.Txt", "report\n");
  dir_.WriteFile("My Notes.txt", "mine\n");
  const PipedResult pack = Arj("ARJ A NEW NOTES.TXT REPORT.TXT \"MY NOTES.TXT\" -I2");
  EXPECT_EQ(pack.exitStatus, 0) << pack.stdoutBytes;
  ASSERT_TRUE(dir_.Exists("NEW.arj")) << pack.stdoutBytes;

  // Back out through the archive's name in another case.
  dir_.MakeDir("back");
  // "new" has to find NEW.arj, with both the case and the extension supplied.
  const PipedResult extract = Arj("ARJ E new BACK\\ -I2");
  EXPECT_EQ(extract.exitStatus, 0) << extract.stdoutBytes;
  EXPECT_EQ(dir_.ReadFile("back/notes.txt"), "notes\n");
  EXPECT_EQ(dir_.ReadFile("back/Report.Txt"), "report\n");
  EXPECT_EQ(dir_.ReadFile("back/My Notes.txt"), "mine\n");
}

// What DOS's ARJ would have said, from the host's arj: never a crash, a
// prompt or a shell.
TEST_F(VorncmdArjTest, BadNamesGetArjsOwnMessage) {
  dir_.WriteFile("one.txt", "1");
  dir_.MakeDir("adir.arj");
  dir_.MakeDir("out");
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"ARJ E NONE*.ARJ OUT\\ -I2", "Can't find NONE*.ARJ"},
      {"ARJ L ADIR.ARJ", "Can't find adir.arj"},
      {"ARJ A NEW D*\\*.TXT -I2", "Can't find D*/*.TXT"},
      {"ARJ A NEW NOSUCH.TXT -I2", "Can't find NOSUCH.TXT"},
      {"ARJ A ADIR.ARJ ONE.TXT -I2", "Can't open adir.arj"},
  };
  for (const Case& c : cases) {
    const PipedResult result = Arj(c.line);
    EXPECT_TRUE(result.exited) << c.line;
    EXPECT_NE(result.exitStatus, 0) << c.line;
    EXPECT_NE(result.stdoutBytes.find(c.says), std::string::npos) << c.line << "\n" << result.stdoutBytes;
    EXPECT_EQ(result.stdoutBytes.find("Bad command"), std::string::npos) << c.line;
  }
  EXPECT_FALSE(dir_.Exists("NEW.arj"));
}

TEST_F(VorncmdArjTest, TwoHostNamesDifferingByCaseGiveOne) {
  // S sorts before s, so taking the first match would give Same.txt. SAME.TXT as typed has no
  // exact match, and the lower-case form is tried next, so same.txt must win. The two files can
  // exist side by side just on a file system that tells case apart.
  dir_.WriteFile("twins/Same.txt", "upper\n");
  dir_.WriteFile("twins/same.txt", "lower\n");
  const PipedResult pack = Arj("ARJ A PAIR TWINS\\SAME.TXT -I2");
  EXPECT_EQ(pack.exitStatus, 0) << pack.stdoutBytes;
  const PipedResult list = Arj("ARJ L PAIR");
  EXPECT_NE(list.stdoutBytes.find("1 files"), std::string::npos) << list.stdoutBytes;
  // Upper case, then lower case, are asked before the first in order.
  EXPECT_NE(list.stdoutBytes.find("same.txt"), std::string::npos) << list.stdoutBytes;
  EXPECT_EQ(list.stdoutBytes.find("Same.txt"), std::string::npos) << list.stdoutBytes;
}

// The longest line that the menu program hands over, whose names come out
// longer than it once resolved: nothing cuts it.
TEST_F(VorncmdArjTest, ALineOf124CharactersWhoseNamesGrowRunsWhole) {
  for (int i = 0; i < 12; ++i) dir_.WriteFile("a long file name " + std::to_string(i) + ".txt", "x");
  std::string line = "ARJ A ";
  const std::string tail = " *.TXT -I2";
  // "ARJ A " is 6 characters and the tail 10, so 108 P's fill the line up to 124. The twelve names
  // that *.TXT stands for come to 266 characters without the blanks between them, far more than
  // the line itself.
  line += std::string(124 - line.size() - tail.size(), 'P') + tail;
  ASSERT_EQ(line.size(), 124u);
  const PipedResult pack = Arj(line);
  EXPECT_EQ(pack.exitStatus, 0) << pack.stdoutBytes;
  // P*.ARJ finds the archive without its long name being typed again. The count of 12 shows that
  // no name was lost on the way.
  const PipedResult list = Arj("ARJ L P*.ARJ");
  EXPECT_NE(list.stdoutBytes.find("12 files"), std::string::npos) << list.stdoutBytes;
}

// Every host file below `dir` whose name holds a backslash.
std::vector<std::string> BackslashNamesBelow(const fs::path& dir) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().filename().string().find('\\') != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

// A DOS path whose directories are missing is still a host path: arj
// finds no such directory and says so, and no file of a backslashed name
// appears anywhere.
TEST_F(VorncmdArjTest, AMissingArchiveDirectoryFailsAndLeavesNoBackslashedFile) {
  dir_.WriteFile("one.txt", "1");
  for (const std::string& archive : {DosPath(dir_ / "nosuch") + "\\DEEP\\X", std::string("D:\\NOSUCH\\NEW.ARJ"),
                                     std::string("NOSUCH\\NEW")}) {
    const PipedResult pack = Arj("ARJ A " + archive + " ONE.TXT -I2");
    EXPECT_TRUE(pack.exited) << archive;
    EXPECT_NE(pack.exitStatus, 0) << archive << "\n" << pack.stdoutBytes;
  }
  EXPECT_EQ(BackslashNamesBelow(dir_.path()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir_ / "nosuch"));
  // A drive that is not mapped has no host path: refused, nothing run.
  const PipedResult noDrive = Arj("ARJ A Q:\\NEW.ARJ ONE.TXT -I2");
  EXPECT_EQ(noDrive.exitStatus, 1);
  EXPECT_NE(noDrive.stdoutBytes.find("Invalid drive specification"), std::string::npos) << noDrive.stdoutBytes;
  EXPECT_EQ(BackslashNamesBelow(dir_.path()), std::vector<std::string>{});
}

// arj matches the names it gets as patterns; a name that holds *, ? or [
// reaches it as that one file, whether typed by its alias, matched by a
// wildcard, or named as the archive of a command that reads it.
TEST_F(VorncmdArjTest, ANameHoldingWildcardsIsArchivedAlone) {
  for (const char* name : {"star*name", "starXname", "q?", "qq", "b[x]", "bx", "back\\slash", "backslash"}) {
    dir_.WriteFile(std::string("files/") + name, name);
  }
  const PipedResult alone = Arj("ARJ A ALONE FILES\\STARNA~1 -I2");
  EXPECT_EQ(alone.exitStatus, 0) << alone.stdoutBytes;
  const PipedResult listed = Arj("ARJ V ALONE");
  EXPECT_NE(listed.stdoutBytes.find("1 files"), std::string::npos) << listed.stdoutBytes;
  EXPECT_NE(listed.stdoutBytes.find("star*name"), std::string::npos) << listed.stdoutBytes;

  // Each file of the directory exactly once.
  const PipedResult all = Arj("ARJ A ALL FILES\\*.* -I2");
  EXPECT_EQ(all.exitStatus, 0) << all.stdoutBytes;
  const PipedResult allListed = Arj("ARJ V ALL");
  EXPECT_NE(allListed.stdoutBytes.find("8 files"), std::string::npos) << allListed.stdoutBytes;

  // A directory whose name holds a wildcard is taken as it stands.
  dir_.WriteFile("d*r/x", "starred");
  dir_.WriteFile("dXr/x", "plain");
  const PipedResult inDirectory = Arj("ARJ A DIRS DR~1\\X -I2");
  EXPECT_EQ(inDirectory.exitStatus, 0) << inDirectory.stdoutBytes;
  const PipedResult dirsListed = Arj("ARJ V DIRS");
  EXPECT_NE(dirsListed.stdoutBytes.find("1 files"), std::string::npos) << dirsListed.stdoutBytes;
  EXPECT_NE(dirsListed.stdoutBytes.find("d*r/x"), std::string::npos) << dirsListed.stdoutBytes;

  // An archive whose name holds a wildcard, read beside one it matches.
  fs::copy_file(dir_ / "ALONE.arj", dir_ / "a*b.arj");
  fs::copy_file(dir_ / "ALL.arj", dir_ / "aXb.arj");
  dir_.MakeDir("out");
  const PipedResult extract = Arj("ARJ E AB~1.ARJ OUT\\ -I2 -Y");
  EXPECT_EQ(extract.exitStatus, 0) << extract.stdoutBytes;
  EXPECT_TRUE(dir_.Exists("out/star*name"));
  EXPECT_FALSE(dir_.Exists("out/starXname")) << extract.stdoutBytes;
}

// Debian's arj takes names of 511 bytes at most (a longer one corrupts its
// heap). A name below the working directory goes relative where that
// makes it short enough; one that is still too long is refused.
TEST_F(VorncmdArjTest, NamesLongerThanArjTakesGoRelativeOrAreRefused) {
  const std::string a(250, 'a'), b(250, 'b'), c(250, 'c');
  dir_.WriteFile(a + "/" + b + "/" + c + "/deep.txt", "deep\n");
  const std::string deepDos = DosPath(dir_ / a / b / c);
  ASSERT_GT(deepDos.size(), 511u);
  // From the directory above: the relative name fits.
  const PipedResult near = Arj("ARJ A " + DosPath(dir_.path()) + "\\NEAR " + deepDos + "\\DEEP.TXT -I2",
                               (dir_ / a).string());
  EXPECT_EQ(near.exitStatus, 0) << near.stdoutBytes.substr(0, 300);
  EXPECT_TRUE(dir_.Exists("NEAR.arj"));
  // From elsewhere: refused, nothing run.
  const PipedResult far = Arj("ARJ A FAR " + deepDos + "\\DEEP.TXT -I2");
  EXPECT_EQ(far.exitStatus, 1);
  EXPECT_NE(far.stdoutBytes.find("too long for ARJ"), std::string::npos) << far.stdoutBytes.substr(0, 300);
  EXPECT_FALSE(dir_.Exists("FAR.arj"));
  // An archive whose directory leaves room for arj's temporary copy of it
  // (a slash and 11 characters), and one a character longer.
  dir_.WriteFile("one.txt", "1");
  const std::string room(499 - (dir_ / a).string().size() - 1, 'r');
  dir_.MakeDir(a + "/" + room);
  const PipedResult tight = Arj("ARJ A " + DosPath(dir_ / a / room) + "\\T.ARJ D:\\ONE.TXT -I2", "/");
  EXPECT_EQ(tight.exitStatus, 0) << tight.stdoutBytes.substr(0, 300);
  EXPECT_TRUE(dir_.Exists(a + "/" + room + "/T.ARJ"));
  dir_.MakeDir(a + "/" + room + "r");
  const PipedResult tooTight = Arj("ARJ A " + DosPath(dir_ / a / room) + "R\\T.ARJ D:\\ONE.TXT -I2", "/");
  EXPECT_EQ(tooTight.exitStatus, 1) << tooTight.stdoutBytes.substr(0, 300);
}

}  // namespace
