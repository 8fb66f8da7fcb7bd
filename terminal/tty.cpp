// The terminal layer's lifecycle: the terminal taken at the start, raw
// mode, the renderer's frames, the input source, setting the terminal aside
// for a child, and putting it back on every way out.
#include "terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/keyboard.h"
#include "terminal/keyboard_protocol.h"
#include "terminal/mouse.h"
#include "terminal/plain_write.h"
#include "terminal/render.h"
#include "terminal/screen.h"
#include "terminal/signals.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_features.h"
#include "terminal/terminal_input.h"
#include "terminal/terminfo.h"
#include "terminal/trace.h"

namespace terminal::tty {
namespace {

constexpr auto kCursorReportWait = std::chrono::milliseconds(500);
constexpr char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr char kMouseTrackingOff[] = "\x1b[?1006l\x1b[?1003l";
// Every mouse mode, ours (1003, 1006) and those a child may have left on.
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// The private modes the program changes: application cursor keys (smkx),
// auto-margins, Alt sends Esc, mouse tracking; saved while the terminal is
// the user's (at the start, and after a stop that gave it back) and
// restored after the terminfo resets where the terminal keeps them.
constexpr char kSaveModes[] = "\x1b[?1;7;1036;1003;1006s";
constexpr char kRestoreModes[] = "\x1b[?1;7;1036;1003;1006r";

// The restore of the last resort: the cursor shown on a line of its own,
// every mode the program may set reset (the keyboard protocol's flags
// popped, application keys, Alt-sends-Esc and mouse tracking off,
// autowrap on), the colours plain; then xterm's saved modes back.
constexpr char kPlainRestore[] =
    "\r\n\x1b[?25h\x1b[0 q\x1b[<u\x1b[?1l\x1b>\x1b[?1036l\x1b[?7h\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1003l"
    "\x1b[?1002l\x1b[?1000l\x1b[m";

// A mode switched on while the program has the terminal, with its undo.
struct Mode {
  std::string set;
  std::string undo;
};

struct Terminal {
  bool started = false;
  bool stopped = false;
  bool suspended = false;
  int fd = -1;  // the controlling terminal; -1: the screen is in memory only
  termios saved{}, raw{};
  std::unique_ptr<Renderer> renderer;
  TerminalFeatures features;
  int rows = kRows;
  int columns = 0;  // the window's width; 0 where the terminal does not say
  // Writing past the last column goes on at the next line (am, or smam to
  // switch it on), and how to switch that on and back off for a moment
  // where the program keeps it off (empty where it never does).
  bool wrapsAtLineEnd = false;
  std::string wrapOn, wrapOff;
  std::vector<Mode> modes;   // in the order they were set
  std::string pendingModes;  // sent with the next frame
  bool saveQueued = false;   // pendingModes holds the save of the user's modes
  bool modesSaved = false;   // that save has reached the terminal
  std::string showCursor, startCursor, exitLineDrawing, sgr0;
  std::function<std::string(int, int)> moveTo;
  std::array<Cell, kColumns * kRows> startCells{};  // the screen when the terminal was taken
  bool mouseOn = false;
  bool cursorLocated = false;  // the terminal told where its cursor is
  bool cursorUnknown = true;   // not yet asked since the start or a child
  // The terminal has answered a query in this run (the keyboard
  // protocol's, a cursor report), and its last cursor query in time.
  bool answers = false;
  std::string eraseLine;  // to the end of the line, in the current colours
  bool earlierLinesOwed = false;  // KeepEarlierLines: not yet done
  TerminalInput* input = nullptr;  // owned by the keyboard
};

Terminal& TheTerminal() {
  static Terminal terminal;
  return terminal;
}

[[noreturn]] void EndOnClosedOutput();

// Waits in poll() until `fd` takes more bytes; false where it never will.
bool WaitWritable(int fd) {
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
  }
}

// All of `bytes` to `fd`. A full terminal is waited for; a closed pipe
// (EPIPE) ends the program; a terminal that is gone takes nothing more.
void WriteAll(int fd, std::string_view bytes) {
  if (!bytes.empty()) NoteOutputSent();  // the user may answer what this shows
  for (;;) {
    const PlainWritten sent = PlainWrite(fd, bytes.data(), bytes.size());
    bytes.remove_prefix(sent.written);
    if (bytes.empty()) return;
    if ((sent.error == EAGAIN || sent.error == EWOULDBLOCK) && WaitWritable(fd)) continue;
    if (sent.error == EPIPE) EndOnClosedOutput();
    return;  // the terminal is gone: nothing more to tell it
  }
}

// Sets the terminal's modes; false where the terminal refused them.
bool SetModes(int fd, const termios& modes) {
  for (;;) {
    if (tcsetattr(fd, TCSADRAIN, &modes) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Text from the environment for a message: control bytes made visible
// (^[ for ESC, ^? for DEL), bytes above ASCII as \xHH.
std::string Visible(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      out += '^';
      out += static_cast<char>(byte + 0x40);
    } else if (byte == 0x7F) {
      out += "^?";
    } else if (byte >= 0x80) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

[[noreturn]] void Refuse(const std::string& why) {
  std::string message = program_invocation_short_name;
  message += ": " + why + "\n";
  // One write: where standard error is gone, the exit status still tells.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message.data(), message.size());
  std::exit(1);
}

// TERM unset, empty or dumb, a name with control bytes, or an entry
// without cursor addressing: no screen can be shown.
[[noreturn]] void RefuseTerminal(const char* term) {
  constexpr char kSetTerm[] = "; set TERM to the type of your terminal (for example TERM=xterm-256color)";
  if (term == nullptr || *term == '\0') Refuse(std::string("TERM is not set") + kSetTerm);
  const std::string visible = Visible(term);
  if (visible != term) Refuse("TERM=" + visible + " is not the name of a terminal" + kSetTerm);
  Refuse("this terminal cannot place the cursor (TERM=" + visible + ")" + kSetTerm);
}

bool NamesATerminal(const char* term) {
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return false;
  for (const char* c = term; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return false;
  }
  return true;
}

void QueryTerminalSize(Terminal& t) {
  winsize size{};
  if (ioctl(t.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    t.rows = size.ws_row;
    t.columns = size.ws_col;
    t.renderer->SetTerminalSize(size.ws_row, size.ws_col);
  } else {
    t.renderer->FullRepaint();
  }
}

// Reads the cursor position answer straight from the terminal where the
// keys come from elsewhere (redirected standard input): CSI row;col R.
std::optional<keyboard::CursorPosition> ReadCursorReportDirectly(int fd) {
  const TimePoint until = Clock::now() + kCursorReportWait;
  std::string got;
  for (;;) {
    const TimePoint now = Clock::now();
    if (until <= now) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, PollTimeout(until, now));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return std::nullopt;
    if (ready == 0) continue;  // the deadline is checked above
    char bytes[64];
    const ssize_t n = read(fd, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got.append(bytes, static_cast<std::size_t>(n));
    int row = 0, column = 0;
    const std::size_t at = got.rfind("\x1b[");
    if (at != std::string::npos && std::sscanf(got.c_str() + at, "\x1b[%d;%dR", &row, &column) == 2 &&
        got.find('R', at) != std::string::npos) {
      return keyboard::CursorPosition{row - 1, column - 1};
    }
    if (got.size() > 4096) got.erase(0, got.size() - 64);
  }
}

// What the program switches on while it has the terminal, and its undo.
std::string TakeBytes(const Terminal& t) {
  std::string bytes;
  for (const Mode& mode : t.modes) bytes += mode.set;
  if (t.mouseOn) bytes += kMouseOn;
  return bytes;
}

// The modes switched on again with the next frame. Only where the terminal
// is the user's (`usersTerminal`: the start, a continue after a stop that
// gave it back) are its modes saved first, ahead of anything else pending:
// a save taken after a child or a stop the program never saw would save
// the program's own modes, and the end would put them back on.
void QueueTake(Terminal& t, bool usersTerminal) {
  if (usersTerminal && t.features.savesModes) {
    t.pendingModes.insert(0, kSaveModes);
    t.saveQueued = true;
  }
  t.pendingModes += TakeBytes(t);
}

// The pending modes, for a write to the terminal.
std::string TakePendingModes(Terminal& t) {
  if (std::exchange(t.saveQueued, false)) t.modesSaved = true;
  return std::exchange(t.pendingModes, std::string());
}

std::string ReleaseBytes(const Terminal& t) {
  std::string bytes = kMouseOff;
  for (auto mode = t.modes.rbegin(); mode != t.modes.rend(); ++mode) bytes += mode->undo;
  // Restored only once saved: a restore of slots never filled would put
  // back whatever an earlier program saved there.
  if (t.modesSaved) bytes += kRestoreModes;
  return bytes + t.exitLineDrawing + t.sgr0;
}

// Where the user's shell goes on after the end: column 1 of the line below
// the last one the program used (its cursor's line, or a lower one it
// wrote), shown in its start shape and inside the window; from the
// window's last row a line end makes that line where it lies below.
std::string EndPosition(const Terminal& t, const Screen& screen) {
  // Until a cell differs from the screen as the terminal was taken, none
  // has been sent (the terminal shows what it showed); after that, all.
  const bool written = screen.cells != t.startCells;
  // A cell shows something with a glyph or a background colour.
  auto shows = [](Cell cell) { return (cell.ch != ' ' && cell.ch != 0 && cell.ch != 255) || (cell.attr & 0x70) != 0; };
  int lastUsed = -1;
  for (int row = kRows - 1; written && row >= 0 && lastUsed < 0; --row) {
    for (int column = 0; column < kColumns; ++column) {
      if (shows(screen.at(row, column))) {
        lastUsed = row;
        break;
      }
    }
  }
  const std::string shown = t.showCursor + t.startCursor;
  if (!written && !t.cursorLocated) return shown;  // nothing of ours: the cursor stays
  const int row = std::max(lastUsed + 1, screen.cursorRow + (screen.cursorColumn > 0 ? 1 : 0));
  if (row < t.rows) return t.moveTo(row, 0) + shown;
  return t.moveTo(t.rows - 1, 0) + "\r\n" + shown;
}

// To the start of a line of its own where the cursor stands in the middle
// of one, else where it is. Where the cursor's column is known (`column`,
// counted from 0), CR and erase-line at column 1, else CR LF and
// erase-line. Otherwise, without asking the terminal: blanks to the end of
// the cursor's line, then CR. From column 1 the blanks end in the last
// column with the wrap still pending, which CR cancels: the cursor stays
// on that line. From any other column they wrap onto the next line, where
// CR takes the cursor to its start (a terminal that wraps at once gives an
// empty line at most). Where the terminal does not wrap, or its width is
// unknown, a line end.
std::string FreshLine(const Terminal& t, std::optional<int> column) {
  if (column && !t.eraseLine.empty()) return (*column == 0 ? "\r" : "\r\n") + t.eraseLine;
  if (!t.wrapsAtLineEnd || t.columns <= 0) return "\r\n";
  return std::string(static_cast<std::size_t>(t.columns), ' ') + "\r";
}

// What a way out through a signal writes: the end position as the last
// frame left the screen, and every mode back.
// Where the terminal's strings make that too long for the handlers (a
// terminfo entry with huge strings), the modes go back with the cursor
// shown plainly where it stands, and failing that the plain resets of
// what the program sets.
void UpdateRestore(const Terminal& t) {
  const std::string modes = ReleaseBytes(t);
  if (signals::SetRestore(EndPosition(t, TheScreen()) + modes)) return;
  if (signals::SetRestore("\r\n\x1b[?25h" + modes)) return;
  static_assert(sizeof kPlainRestore + sizeof kRestoreModes <= signals::kRestoreCapacity);
  signals::SetRestore(std::string(kPlainRestore) + (t.modesSaved ? kRestoreModes : ""));
}

// Asks the terminal where its cursor stands, after the modes waiting to go
// out (none moves the cursor), and waits at most kCursorReportWait for the
// answer: through the decoder, which keeps the keys typed ahead, or
// straight from the terminal where the keys come from elsewhere.
std::optional<keyboard::CursorPosition> AskCursor(Terminal& t) {
  WriteAll(t.fd, TakePendingModes(t) + "\x1b[6n");
  UpdateRestore(t);
  std::optional<keyboard::CursorPosition> at;
  if (t.input != nullptr) {
    t.input->Decoder().ExpectCursorReport();
    at = keyboard::WaitForCursorReport(Clock::now() + kCursorReportWait);
  } else {
    at = ReadCursorReportDirectly(t.fd);
  }
  t.answers = at.has_value();
  return at;
}

// After SIGWINCH or SIGCONT: the size again, and everything drawn anew.
void Repaint(bool continued) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.suspended || t.stopped) return;
  if (continued) {
    // Our modes on again and everything drawn anew. The modes are saved
    // again only where the stop gave the terminal back (it is the user's
    // now); a continue nobody stopped for, or after a stop the program
    // never saw, finds the terminal still ours.
    QueueTake(t, signals::TakeRestoreWritten());
    t.renderer->FullRepaint();
  }
  QueryTerminalSize(t);
  Flush();
}

// What the terminal shows, from the top down to the cursor's line, into
// its scrollback (see KeepEarlierLines), then the screen erased in plain
// colours and everything to be drawn again.
std::string EarlierLinesAway(Terminal& t) {
  t.earlierLinesOwed = false;
  std::string erase = terminfo::Output("ed");
  if (erase.empty()) erase = "\x1b[J";
  t.renderer->FullRepaint();
  return t.sgr0 + std::string(static_cast<std::size_t>(std::max(t.rows, 1)), '\n') + t.moveTo(0, 0) + erase;
}

// The modes waiting to go out and the frame that shows `screen`; the
// bells rung so far are in it.
std::string NextFrame(Terminal& t, const Screen& screen) {
  std::string bytes = TakePendingModes(t);
  if (t.earlierLinesOwed && screen.cells != t.startCells) bytes += EarlierLinesAway(t);
  bytes += t.renderer->Frame(screen);
  TheScreen().pendingBells = 0;
  return bytes;
}

// The frame that leaves the terminal to someone else: the cursor shown
// in its start shape where the screen has it, no pointer drawn.
std::string ReleaseFrame(Terminal& t) {
  Screen last = TheScreen();
  last.cursorVisible = true;
  last.cursorShape = CursorShape::Start;
  last.pointerShown = false;
  return NextFrame(t, last);
}

// The screen as it is now is what the terminal shows where the program
// writes nothing.
void TakeStartScreen(Terminal& t) {
  t.renderer->SetStartScreen(TheScreen());
  t.startCells = TheScreen().cells;
}

void StopAtExit() { Stop(); }

// Standard output or the terminal was closed at the other end: the
// terminal is put back and the program ends, as after its last command.
[[noreturn]] void EndOnClosedOutput() {
  static bool ending = false;
  if (ending) std::_Exit(0);  // the end itself met the closed output
  ending = true;
  Stop();
  std::exit(0);
}

// The terminal has answered the keyboard protocol query: the flags go out
// with the next frame, recorded with their undo like every mode.
void OfferedKeyboardProtocol() {
  TheTerminal().answers = true;
  AddMode(keyboard_protocol::kPush, keyboard_protocol::kPop);
}

InputHooks Hooks() { return InputHooks{Flush, Repaint, OfferedKeyboardProtocol}; }

}  // namespace

void Start(bool keysFromStdin) {
  Terminal& t = TheTerminal();
  if (t.started) return;
  t.started = true;
  trace::Open();
  signals::Install();
  mouse::SetTrackingHook(SetMouseTracking);

  t.fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (t.fd >= 0 && tcgetattr(t.fd, &t.saved) != 0) {
    close(t.fd);
    t.fd = -1;
  }
  if (t.fd < 0) {
    // No terminal: the screen lives in memory; keys come from standard input.
    keyboard::SetSource(std::make_unique<StdinBytes>(STDIN_FILENO, InputHooks{Flush, {}, {}}));
    return;
  }

  // A name with no entry here (the user's terminal is newer than this
  // machine's database) is taken for an xterm-compatible terminal.
  const char* term = std::getenv("TERM");
  if (!NamesATerminal(term)) RefuseTerminal(term);
  const bool entryFound = terminfo::Setup(term, t.fd);
  if (!entryFound) terminfo::UseBuiltIn(std::getenv("COLORTERM") != nullptr ? 256 : 16);
  if (terminfo::String("cup").empty()) RefuseTerminal(term);
  t.features = FeaturesOf(term, entryFound);

  bool autoMarginsOff = false;
  TerminalCaps caps = ReadCaps(t.features, autoMarginsOff);
  TheScreen().monochrome = caps.colors == ColorMode::Mono;
  t.exitLineDrawing = caps.exitLineDrawing;
  t.startCursor = caps.startCursor;
  t.showCursor = caps.showCursor;
  t.moveTo = caps.moveTo;
  t.sgr0 = terminfo::Output("sgr0");
  if (t.sgr0.empty()) t.sgr0 = "\x1b[m";
  t.eraseLine = terminfo::Output("el");
  t.renderer = std::make_unique<Renderer>(std::move(caps));
  TakeStartScreen(t);

  // What we switch on while we run, each with how it is put back.
  if (t.features.altSendsEscape) t.modes.push_back({"\x1b[?1036h", "\x1b[?1036l"});
  t.modes.push_back({terminfo::Output("smkx"), terminfo::Output("rmkx")});
  if (autoMarginsOff) {
    t.modes.push_back({terminfo::Output("rmam"), terminfo::Output("smam")});
    t.wrapOn = terminfo::Output("smam");
    t.wrapOff = terminfo::Output("rmam");
  }
  t.wrapsAtLineEnd = terminfo::Flag("am") || autoMarginsOff;

  // Raw mode with signals off: Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q, Ctrl-\ are keys.
  t.raw = t.saved;
  t.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.raw.c_cflag |= CS8;
  t.raw.c_cc[VMIN] = 1;
  t.raw.c_cc[VTIME] = 0;
  signals::SetTerminal(t.fd, t.saved, t.raw);
  std::atexit(StopAtExit);
  if (!SetModes(t.fd, t.raw)) {
    const int error = errno;
    SetModes(t.fd, t.saved);
    signals::SetTerminal(-1, t.saved, t.raw);
    close(t.fd);
    t.fd = -1;
    Refuse(std::string("cannot set the terminal's modes: ") + std::strerror(error));
  }
  // The modes go out with the first frame, in its one write.
  QueueTake(t, true);
  UpdateRestore(t);
  QueryTerminalSize(t);

  // A mouse where the terminal reports one.
  const char* mouseSetting = std::getenv("VORN_MOUSE");
  const bool mouseWanted = mouseSetting == nullptr || std::strcmp(mouseSetting, "0") != 0;
  mouse::SetPresent(mouseWanted && t.features.mouse);

  if (keysFromStdin) {
    keyboard::SetSource(std::make_unique<StdinBytes>(STDIN_FILENO, Hooks()));
  } else {
    auto input = std::make_unique<TerminalInput>(t.fd, Hooks());
    AddTerminfoKeys(input->Decoder());
    t.input = input.get();
    keyboard::SetSource(std::move(input));
    // Whether the terminal offers the keyboard protocol: asked with the
    // first frame, never waited for; the answer comes with the keys.
    if (t.features.keyboardProtocol) t.pendingModes += keyboard_protocol::kQuery;
  }
}

void KeepEarlierLines() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped) return;
  t.earlierLinesOwed = true;
}

bool Active() {
  const Terminal& t = TheTerminal();
  return t.fd >= 0 && !t.stopped;
}

void AddMode(std::string_view set, std::string_view undo) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped) return;
  if (!t.suspended) t.pendingModes += set;
  t.modes.push_back({std::string(set), std::string(undo)});
  UpdateRestore(t);
}

void LocateCursor() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || t.suspended || !t.cursorUnknown) return;
  t.cursorUnknown = false;
  // Modes first; no cells, which would move the cursor.
  const std::optional<keyboard::CursorPosition> at = AskCursor(t);
  if (!at) return;
  t.cursorLocated = true;
  Screen& screen = TheScreen();
  screen.cursorRow = std::clamp(at->row, 0, kRows - 1);
  screen.cursorColumn = std::clamp(at->column, 0, kColumns - 1);
}

void Flush() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || t.suspended) {
    TheScreen().pendingBells = 0;  // nobody to hear them
    return;
  }
  const std::string frame = NextFrame(t, TheScreen());
  trace::Frame(frame.size());
  WriteAll(t.fd, frame);  // one frame, one write
  UpdateRestore(t);
}

void Suspend() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || t.suspended) return;
  Flush();
  std::string bytes = ReleaseFrame(t);
  bytes += ReleaseBytes(t);
  WriteAll(t.fd, bytes);
  SetModes(t.fd, t.saved);  // where the terminal refuses, the child gets it as it is
  t.suspended = true;
  signals::SetSuspended(true);
}

void Resume() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || !t.suspended) return;
  SetModes(t.fd, t.raw);
  t.suspended = false;
  signals::SetSuspended(false);
  // What a child may have left on goes off; ours come on again.
  // Not saved again: the terminal holds what the child left, not the
  // user's modes.
  t.pendingModes = kMouseOff + std::string(t.features.normalScreen);
  QueueTake(t, false);
  // The child wrote where it liked: nothing of the model holds. The
  // terminal keeps what the child left until the program draws again; the
  // cursor is asked for where output depends on it.
  t.renderer->FullRepaint();
  QueryTerminalSize(t);
  t.cursorUnknown = true;
  t.cursorLocated = false;
  TakeStartScreen(t);
  UpdateRestore(t);
}

bool WriteLineAfterChild(std::string_view cp437) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || t.suspended || !t.cursorUnknown || TheScreen().cells != t.startCells) return false;
  // The modes taken back first, so that the line lands where the child's
  // output is (not on an alternate screen it left on), in plain colours,
  // at the start of a line of its own. The cursor's column is asked only
  // of a terminal that has answered in this run, with the keys read
  // through the decoder; one that does not answer in time is asked no
  // more, and the line starts without it.
  std::optional<int> column;
  if (t.answers && t.input != nullptr && !t.eraseLine.empty()) {
    if (const auto at = AskCursor(t)) column = at->column;
  }
  WriteAll(t.fd, TakePendingModes(t) + t.sgr0 + t.wrapOn + FreshLine(t, column) + Cp437ToUtf8(cp437) + "\r\n" +
                     t.wrapOff);
  t.cursorLocated = false;  // the line moved the cursor; it is still unknown
  return true;
}

void SetForegroundJob(int group) { signals::SetChildGroup(group); }

void SetMouseTracking(bool on) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || on == t.mouseOn) return;
  t.mouseOn = on;
  if (!t.suspended) t.pendingModes += on ? kMouseOn : kMouseTrackingOff;
}

void Stop() {
  Terminal& t = TheTerminal();
  if (!t.started || t.stopped) return;
  if (t.fd >= 0) {
    if (!t.suspended) {
      // In this order: the last frame may carry the save that the restore
      // at the end depends on.
      std::string bytes = ReleaseFrame(t);
      bytes += EndPosition(t, TheScreen());
      bytes += ReleaseBytes(t);
      WriteAll(t.fd, bytes);
    }
    SetModes(t.fd, t.saved);
    signals::SetTerminal(-1, t.saved, t.raw);
  }
  t.stopped = true;
  trace::Close();
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void WriteStandardOutput(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

}  // namespace terminal::tty
