// The terminal layer: terminfo, raw mode, the renderer's frames, the input
// source, and putting the terminal back on every way out.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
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
#include "terminal/render.h"
#include "terminal/screen.h"
#include "terminal/signals.h"
#include "terminal/terminal_features.h"
#include "terminal/terminal_input.h"
#include "terminal/terminfo.h"
#include "terminal/trace.h"

namespace platform::terminal {
namespace {

constexpr auto kCursorReportWait = std::chrono::milliseconds(500);
constexpr char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr char kMouseTrackingOff[] = "\x1b[?1006l\x1b[?1003l";
// Every mouse mode, ours (1003, 1006) and those a child may have left on.
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// The normal screen again, where a child left the alternate one.
constexpr char kNormalScreen[] = "\x1b[?1047l";
// The private modes the program changes: application cursor keys (smkx),
// auto-margins, Alt sends Esc, mouse tracking; saved at the take and
// restored after the terminfo resets where the terminal keeps them.
constexpr char kSaveModes[] = "\x1b[?1;7;1036;1003;1006s";
constexpr char kRestoreModes[] = "\x1b[?1;7;1036;1003;1006r";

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
  std::vector<Mode> modes;   // in the order they were set
  std::string pendingModes;  // sent with the next frame
  std::string showCursor, startCursor, exitLineDrawing, sgr0;
  std::function<std::string(int, int)> moveTo;
  std::array<Cell, kColumns * kRows> startCells{};  // the screen when the terminal was taken
  bool mouseOn = false;
  bool cursorLocated = false;  // the terminal told where its cursor is
  bool cursorUnknown = true;   // not yet asked since the start or a child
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
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitWritable(fd)) continue;
    if (n < 0 && errno == EPIPE) EndOnClosedOutput();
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

bool ColorTermSays24Bit() {
  const char* colorTerm = std::getenv("COLORTERM");
  return colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0);
}

ColorMode ChooseColors() {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return ColorMode::Mono;
  const int colors = terminfo::Number("colors");
  if (colors < 8) return ColorMode::Mono;
  if (ColorTermSays24Bit()) return ColorMode::TrueColor;
  return colors >= 16 ? ColorMode::Ansi16 : ColorMode::Ansi8;
}

// The locale's character set, looked at without changing the locale the
// rest of the program runs in.
std::string LocaleCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

TerminalCaps ReadCaps(const TerminalFeatures& features, bool& autoMarginsOff) {
  TerminalCaps caps;
  caps.colors = ChooseColors();

  const std::string codeset = LocaleCodeset();
  if (codeset != "UTF-8" && codeset != "utf8") {
    caps.enterLineDrawing = terminfo::Output("smacs");
    caps.exitLineDrawing = terminfo::Output("rmacs");
    const std::string acsc = caps.enterLineDrawing.empty() ? std::string() : terminfo::String("acsc");
    caps.glyphs = FallbackGlyphs(acsc, codeset == "ISO-8859-1" || codeset == "ISO-8859-15");
  }

  const std::string cup = terminfo::String("cup");
  caps.moveTo = [cup](int row, int column) { return terminfo::Padded(terminfo::Fill(cup, row, column)); };
  caps.hideCursor = terminfo::Output("civis");
  caps.showCursor = terminfo::Output("cnorm");
  if (std::string bel = terminfo::Output("bel"); !bel.empty()) caps.bell = bel;

  // Cursor shapes: terminfo's Ss/Se where it has them, else DECSCUSR where
  // the family takes it; none for the others (the Linux console).
  const std::string ss = terminfo::String("Ss");
  if (!ss.empty()) {
    caps.underlineCursor = terminfo::Padded(terminfo::Fill(ss, 4));
    caps.blockCursor = terminfo::Padded(terminfo::Fill(ss, 2));
    // DECSCUSR 0 is the shape the user set up; Se may force one of its own.
    const std::string se = terminfo::Output("Se");
    caps.startCursor = se.empty() || ss.find(" q") != std::string::npos ? terminfo::Padded(terminfo::Fill(ss, 0)) : se;
  } else if (!features.cursorShapes) {
    caps.underlineCursor.clear();
    caps.blockCursor.clear();
    caps.startCursor.clear();
  }

  // Writing the bottom right cell must not scroll: auto-margins off while
  // we run, or a terminal that waits before it wraps.
  autoMarginsOff = !terminfo::String("rmam").empty() && !terminfo::String("smam").empty();
  caps.lastCellSafe = autoMarginsOff || !terminfo::Flag("am") || terminfo::Flag("xenl");

  // Where the terminal erases with the background in force, blank runs are
  // erased rather than written.
  caps.backColorErase = features.backgroundErase;
  caps.eraseToScreenEnd = terminfo::Output("ed");
  caps.eraseToLineEnd = terminfo::Output("el");
  const std::string ech = terminfo::String("ech");
  caps.eraseCells = [ech](int count) {
    return ech.empty() ? std::string() : terminfo::Padded(terminfo::Fill(ech, count));
  };
  return caps;
}

void QueryTerminalSize(Terminal& t) {
  winsize size{};
  if (ioctl(t.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    t.rows = size.ws_row;
    t.renderer->SetTerminalSize(size.ws_row, size.ws_col);
  } else {
    t.renderer->FullRepaint();
  }
}

// The terminal's key strings, added to the decoder's own table.
void AddTerminfoKeys(KeyDecoder& decoder) {
  auto add = [&](const char* name, KeyCode key) {
    const std::string s = terminfo::String(name);
    if (s.size() > 1 && key != 0) decoder.AddSequence(s, key);
  };
  for (int n = 1; n <= 12; ++n) add(("kf" + std::to_string(n)).c_str(), FunctionKey(n, kNone));
  // kf13 and up are modified function keys where they follow xterm's
  // numbering (Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift by twelves); the
  // Linux console numbers them otherwise, and its decoder entries stand.
  if (terminfo::String("kf13").find(";2") != std::string::npos) {
    const unsigned groups[] = {kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
    for (int n = 13; n <= 63; ++n) {
      add(("kf" + std::to_string(n)).c_str(), FunctionKey((n - 1) % 12 + 1, groups[(n - 13) / 12]));
    }
  }
  add("khome", key::Home);
  add("kend", key::End);
  add("kich1", key::Ins);
  add("kdch1", key::Del);
  add("kpp", key::PgUp);
  add("knp", key::PgDn);
  add("kcuu1", key::Up);
  add("kcud1", key::Down);
  add("kcub1", key::Left);
  add("kcuf1", key::Right);
  add("kcbt", key::ShiftTab);
  add("kLFT5", key::CtrlLeft);
  add("kRIT5", key::CtrlRight);
  add("kHOM5", key::CtrlHome);
  add("kEND5", key::CtrlEnd);
  add("kPRV5", key::CtrlPgUp);
  add("kNXT5", key::CtrlPgDn);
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
  std::string bytes = t.features.savesModes ? kSaveModes : "";
  for (const Mode& mode : t.modes) bytes += mode.set;
  if (t.mouseOn) bytes += kMouseOn;
  return bytes;
}

std::string ReleaseBytes(const Terminal& t) {
  std::string bytes = kMouseOff;
  for (auto mode = t.modes.rbegin(); mode != t.modes.rend(); ++mode) bytes += mode->undo;
  if (t.features.savesModes) bytes += kRestoreModes;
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

// What a way out through a signal writes: the end position as the last
// frame left the screen, and every mode back.
void UpdateRestore(const Terminal& t) {
  signals::SetRestore(EndPosition(t, TheScreen()) + ReleaseBytes(t));
}

// After SIGWINCH or SIGCONT: the size again, and everything drawn anew.
void Repaint(bool continued) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.suspended || t.stopped) return;
  if (continued) {
    // The stop let go of the terminal: take it again, and draw everything.
    t.pendingModes += TakeBytes(t);
    t.renderer->FullRepaint();
  }
  QueryTerminalSize(t);
  Flush();
}

// The modes waiting to go out and the frame that shows `screen`; the
// bells rung so far are in it.
std::string NextFrame(Terminal& t, const Screen& screen) {
  std::string bytes = std::exchange(t.pendingModes, std::string()) + t.renderer->Frame(screen);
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
void OfferedKeyboardProtocol() { AddMode(keyboard_protocol::kPush, keyboard_protocol::kPop); }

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
  t.renderer = std::make_unique<Renderer>(std::move(caps));
  TakeStartScreen(t);

  // What we switch on while we run, each with how it is put back.
  if (t.features.altSendsEscape) t.modes.push_back({"\x1b[?1036h", "\x1b[?1036l"});
  t.modes.push_back({terminfo::Output("smkx"), terminfo::Output("rmkx")});
  if (autoMarginsOff) t.modes.push_back({terminfo::Output("rmam"), terminfo::Output("smam")});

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
  t.pendingModes = TakeBytes(t);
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

bool Active() {
  const Terminal& t = TheTerminal();
  return t.fd >= 0 && !t.stopped;
}

const TerminalFeatures& Features() { return TheTerminal().features; }

void AddMode(std::string_view set, std::string_view undo) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped) return;
  if (!t.suspended) t.pendingModes += set;
  t.modes.push_back({std::string(set), std::string(undo)});
  UpdateRestore(t);
}

void SendWithNextFrame(std::string_view bytes) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || t.suspended) return;
  t.pendingModes += bytes;
}

void LocateCursor() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || t.suspended || !t.cursorUnknown) return;
  t.cursorUnknown = false;
  // Modes first (none moves the cursor); no cells, which would.
  WriteAll(t.fd, std::exchange(t.pendingModes, std::string()) + "\x1b[6n");
  std::optional<keyboard::CursorPosition> at;
  if (t.input != nullptr) {
    t.input->Decoder().ExpectCursorReport();
    at = keyboard::WaitForCursorReport(Clock::now() + kCursorReportWait);
  } else {
    at = ReadCursorReportDirectly(t.fd);
  }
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
  WriteAll(t.fd, ReleaseFrame(t) + ReleaseBytes(t));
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
  t.pendingModes = kMouseOff + std::string(t.features.alternateScreen ? kNormalScreen : "") + TakeBytes(t);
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
  // output is (not on an alternate screen it left on); a line of its own
  // where the child left the cursor after some text.
  LocateCursor();
  const bool midLine = t.cursorLocated && TheScreen().cursorColumn > 0;
  WriteAll(t.fd, t.pendingModes + (midLine ? "\r\n" : "") + Cp437ToUtf8(cp437) + "\r\n");
  t.pendingModes.clear();
  t.cursorUnknown = true;  // the line moved it
  t.cursorLocated = false;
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
    if (!t.suspended) WriteAll(t.fd, ReleaseFrame(t) + EndPosition(t, TheScreen()) + ReleaseBytes(t));
    SetModes(t.fd, t.saved);
    signals::SetTerminal(-1, t.saved, t.raw);
  }
  t.stopped = true;
  trace::Close();
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void WriteStandardOutput(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

}  // namespace platform::terminal
