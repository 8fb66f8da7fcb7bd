// A scripted terminal for end-to-end tests: runs a program in a
// pseudo-terminal, types keys as a terminal sends them, and reads the
// screen back through a terminal emulator (libvterm): glyph, colours and
// attributes of every cell, cursor position, visibility and shape, and the
// terminal modes the program set.
//
// Rows and columns count from 1, as the console counts them. Colours are
// PC colour numbers 0-15 (0 black, 1 blue, ... 15 bright white).
//
// Waiting never spins: WaitFor blocks in poll() on the terminal until the
// condition holds or the timeout passes. Send keys only once the program
// shows that it waits for them (its prompt is on the screen): bytes sent
// before it switched the terminal to raw mode are echoed by the line
// discipline. A lone Esc is told apart from an escape sequence by a short
// timeout in the program: wait for its effect before sending the next key.
#pragma once

#include <termios.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/terminal_keys.h"

namespace test_support {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDefaultWait = 10s;

// Cursor shapes as the terminal shows them (DECSCUSR 0-2 block, 3-4
// underline, 5-6 bar).
enum class TerminalCursorShape { Block = 1, Underline = 2, Bar = 3 };

class PtyTerminal {
 public:
  struct Options {
    // The program and its arguments; argv[0] is a path or a name on PATH.
    std::vector<std::string> argv{};
    // argv starts a launcher (a shell) that runs the program as its child
    // and stays after it: the waits for the screen end once that child
    // has ended too, as they end when the program itself has.
    bool launcher = false;
    // Added to a clean environment: TERM=xterm-256color, COLORTERM=truecolor,
    // LANG=C.UTF-8, HOME, PATH (and the sanitizer options of the test run).
    // "KEY=VALUE" sets or replaces KEY; "KEY" alone (no '=') removes it.
    std::vector<std::string> env{};
    // Working directory of the program; empty: the test's own.
    std::string cwd{};
    int rows = 25;
    int cols = 80;
    // Standard input: the terminal, or else a pipe that receives
    // `stdinBytes` and is then closed (redirected input).
    bool stdinFromPty = true;
    std::string stdinBytes{};
    // Standard output: the terminal, or else a pipe collected in
    // StdoutBytes() (redirected output). Standard error is the terminal.
    bool stdoutToPty = true;
    // Bytes the terminal shows before the program starts (earlier output of
    // a shell), fed to the emulator only.
    std::string screenBefore{};
    // The emulator's answers to the program's queries (cursor position,
    // device attributes) go back to it; false: a terminal that never answers.
    bool answers = true;
    // The terminal's answer to the keyboard protocol query (CSI ? u), sent
    // whenever the program asks, as a terminal with the protocol does;
    // empty: no answer, as libvterm and most terminals give none.
    std::string keyboardProtocolAnswer{};
  };

  explicit PtyTerminal(Options options);
  ~PtyTerminal();  // kills (SIGKILL) and reaps the program if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // --- Typing ---------------------------------------------------------
  // Bytes as a terminal sends them (written while the screen is read on,
  // so a large burst cannot dead-lock against the program's output).
  void Send(std::string_view bytes);
  void Text(std::string_view utf8) { Send(utf8); }
  // One key in xterm's form (see terminal_keys.h), `times` times.
  void Press(Key key, unsigned modifiers = kNoModifier, int times = 1);
  void Up() { Press(Key::Up); }
  void Down() { Press(Key::Down); }
  void Left() { Press(Key::Left); }
  void Right() { Press(Key::Right); }
  void Home() { Press(Key::Home); }
  void End() { Press(Key::End); }
  void Enter() { Press(Key::Enter); }
  void Esc() { Press(Key::Esc); }
  void Backspace() { Press(Key::Backspace); }
  void F(int n, unsigned modifiers = kNoModifier) { Send(FunctionKeyBytes(n, modifiers)); }
  void Ctrl(char letter) { Send(CtrlBytes(letter)); }
  // Mouse reports in SGR form (mode 1006); cells counted from 0 as the
  // kit counts them. Button 0 left, 1 middle, 2 right.
  void MouseSgr(bool press, int button, int row0, int col0);
  void MouseMove(int row0, int col0);  // motion with no button (35)
  // The old X10 form: CSI M b+32 x+32 y+32 (release is button 3).
  void MouseX10(int button, int row0, int col0);

  // --- Waiting --------------------------------------------------------
  // Reads the terminal until cond() holds (true) or the timeout passes
  // (false). Also returns, with cond()'s value, once the program (the
  // launcher's child, with Options::launcher) has ended and all it wrote
  // has been read: nothing more will come. A wait of kDefaultWait or more
  // that runs out while the program runs means it is stuck and the test has
  // failed: every later wait only reads what has come and looks once, so a
  // broken program costs a test one timeout, not one for each wait.
  bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout = kDefaultWait);
  // The cells from (row, col) on show `utf8`.
  bool WaitForText(int row, int col, std::string_view utf8,
                   std::chrono::milliseconds timeout = kDefaultWait);
  // `utf8` stands anywhere on the screen (within one row).
  bool WaitForTextAnywhere(std::string_view utf8, std::chrono::milliseconds timeout = kDefaultWait);
  // Reads whatever the program has written so far, without waiting; once
  // the program has ended, waits once for its last output to arrive.
  void Drain();
  // Sends `bytes` again and again (each time waiting up to `each`) until
  // cond() holds, for a key the program may throw away when it comes at
  // the wrong moment (keys typed ahead of "Hit any key", a full keyboard
  // buffer). False when cond() never held.
  bool SendUntil(std::string_view bytes, const std::function<bool()>& cond,
                 std::chrono::milliseconds each = 500ms, int tries = 60);
  // Keys after the end are dropped, so the program's end is looked for at
  // a finer step.
  bool SendUntilExit(std::string_view bytes, std::chrono::milliseconds each = 100ms, int tries = 300) {
    return SendUntil(bytes, [this] { return !Running(); }, each, tries);
  }
  // Ends a timed pause at once, as a user may: Ctrl-Up, a key the PC has
  // no code for, goes down (which ends a Pause) and leaves nothing in the
  // keyboard buffer for the next screen. Sent until `over` holds, as the
  // pause may not have begun when the key first comes.
  bool EndPause(const std::function<bool()>& over) {
    return SendUntil(KeyBytes(Key::Up, kCtrlKey), over, 50ms, 200);
  }

  // --- The program ----------------------------------------------------
  bool WaitForExit(std::chrono::milliseconds timeout = kDefaultWait);  // the launcher's too
  bool Running() const { return !reaped_; }
  bool Exited() const;     // ended by itself (exit or return from main)
  int ExitStatus() const;  // its exit status, -1 while running or if signalled
  bool Signaled() const;
  int TermSignal() const;  // the signal that ended it, 0 if none
  pid_t Pid() const { return pid_; }
  void Kill(int sig);
  // Closes the terminal as a closed window does: the program gets SIGHUP
  // and its terminal reads end of file. Sending is a no-op afterwards.
  void CloseMaster();
  // Closes the reading end of redirected standard output (as `| head`
  // does once it has read enough): the program's next write meets EPIPE.
  void CloseStdout();
  // New window size: the emulator resizes and the program gets SIGWINCH.
  void Resize(int rows, int cols);

  // --- The screen, read back -----------------------------------------
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // UTF-8 of the row's cells, trailing blanks kept (an empty cell is a blank).
  std::string RowText(int row) const;
  // UTF-8 of `count` cells from (row, col).
  std::string CellsText(int row, int col, int count) const;
  // Where `utf8` first stands on the screen, as {row, col}.
  std::optional<std::pair<int, int>> Find(std::string_view utf8) const;
  char32_t Glyph(int row, int col) const;  // an empty cell gives U' '
  // PC colour numbers: ANSI 0-15 with red and blue swapped, bold with an
  // ANSI 0-7 foreground as bright, 24-bit colours as the CGA palette entry
  // they match exactly (-1 when none matches, or a 256-colour index above
  // 15); the default foreground is 7 and the default background 0.
  int Fg(int row, int col) const;
  int Bg(int row, int col) const;
  bool Bold(int row, int col) const;
  bool Blink(int row, int col) const;
  bool Reverse(int row, int col) const;
  bool Underline(int row, int col) const;
  // Whether the foreground or background is the terminal's default (no
  // colour sent), as on a monochrome display.
  bool DefaultFg(int row, int col) const;
  bool DefaultBg(int row, int col) const;
  // How the colour was sent: none, a palette index (SGR 30-37, 90-97,
  // 38;5;n), or 24-bit; and the palette index as sent (-1 when not indexed).
  enum class ColourForm { Default, Indexed, Rgb };
  ColourForm FgForm(int row, int col) const;
  ColourForm BgForm(int row, int col) const;
  int FgIndex(int row, int col) const;
  int BgIndex(int row, int col) const;

  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursorVisible_; }
  TerminalCursorShape CursorShape() const { return cursorShape_; }
  bool CursorShapeEverSet() const { return cursorShapeSet_; }  // DECSCUSR seen
  int BellCount() const { return bells_; }

  // Modes: the alternate screen (?47, ?1047, ?1049) ever switched on;
  // mouse reporting (?1000, ?1002, ?1003) in force now.
  bool AltScreenUsed() const;
  bool AltScreenOn() const { return altScreenOn_; }  // the alternate screen shown now
  bool MouseReportingOn() const { return mouseMode_ != 0; }
  // The last setting of DEC private mode `mode` (CSI ? mode h / l) in what
  // the program wrote; nullopt when it never touched it.
  std::optional<bool> LastPrivateMode(int mode) const;

  // Everything the program wrote to the terminal.
  const std::string& RawOutput() const { return raw_; }
  // Redirected standard output (Options::stdoutToPty false).
  const std::string& StdoutBytes() const { return stdout_; }

  // The terminal's modes now, and as they were before the program started
  // (the test keeps the terminal open to read them after the program ends).
  termios SlaveTermios() const;
  const termios& InitialTermios() const { return initialTermios_; }

  // The screen as text with row numbers and the cursor, for failure messages.
  std::string Dump() const;

 private:
  struct Emulator;  // libvterm and its callbacks
  void Spawn(const Options& options);
  // WaitFor; `toTheEnd` waits on past the program's end for the launcher's.
  bool WaitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout, bool toTheEnd);
  // The public waits: WaitUntil, after a stuck program at once.
  bool WaitOrLook(const std::function<bool()>& cond, std::chrono::milliseconds timeout, bool toTheEnd);
  // With a launcher: finds its child once it runs, and watches for its end.
  void WatchLaunchedProgram();
  // One round of poll(): reads the program's output and writes pending
  // input; false when nothing happened before the timeout.
  bool PumpOnce(int timeoutMs);
  void ReadMaster();
  void AnswerKeyboardProtocolQueries();
  void WritePending();
  void CheckChild(bool block);

  int rows_;
  int cols_;
  std::unique_ptr<Emulator> emu_;
  int master_ = -1;
  int slave_ = -1;          // kept open to read the modes after the end
  int stdinPipe_ = -1;      // write end, while redirected input is pending
  int stdoutPipe_ = -1;     // read end of redirected output
  int pidfd_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool drainedAfterEnd_ = false;  // the program's last output waited for
  int waitStatus_ = 0;
  bool launcher_ = false;
  pid_t launched_ = -1;      // the launcher's child, once found
  int launchedPidfd_ = -1;
  bool launchedEnded_ = false;
  bool stuck_ = false;  // a long wait ran out while the program ran
  std::string pendingInput_;  // keys and terminal answers not yet written
  bool answers_ = true;
  std::string keyboardProtocolAnswer_;
  std::size_t queriesSeenUpTo_ = 0;  // RawOutput() looked through for queries
  std::string pendingStdin_;
  std::string raw_;
  std::string stdout_;
  termios initialTermios_{};

  bool cursorVisible_ = true;
  TerminalCursorShape cursorShape_ = TerminalCursorShape::Block;
  bool cursorShapeSet_ = false;
  bool altScreenSeen_ = false;
  bool altScreenOn_ = false;
  int mouseMode_ = 0;
  int bells_ = 0;
};

// "row 3, col 5: fg 7 bg 1 ..." style description of one cell, for failures.
std::string DescribeCell(const PtyTerminal& term, int row, int col);

}  // namespace test_support
