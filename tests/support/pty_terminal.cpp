/*
 * Runs a program on a pseudo-terminal and feeds what it writes to libvterm, so that a test can
 * send keys, wait for a state of the screen and look at single cells. No thread runs in the
 * background: output is read, input written and the child reaped in PumpOnce, which the sends, the
 * waits and Drain call. The screen queries therefore show the state as of the last pump. Output is
 * kept twice, as raw bytes in raw_ and as the emulator's cells, and input goes through the queue
 * pendingInput_, which the emulator's answers share. Rows and columns count from 1 in the screen
 * queries.
 */
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "terminal/cp437.h"
#include "tests/support/child_exec.h"
#include "tests/support/processes.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Longest a Send waits for the program to take its bytes.
constexpr auto kSendTimeout = 30s;
// Rounds of reading at most in one Drain (a program that writes without
// end must not hold the test).
constexpr int kDrainRounds = 10000;
// Quiet on the master after the program has ended, before its last bytes
// count as read: the kernel hands a pseudo-terminal's output to the master
// side a moment after the write returns, so the end of the program can be
// seen before its last write is (a loaded machine makes the moment longer).
constexpr auto kQuietAfterEnd = 50ms;

// The CGA palette, in PC colour order.
constexpr std::array<std::uint32_t, 16> kCgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// ANSI colour numbers have red in bit 0 and blue in bit 2; the PC the reverse.
int SwapRedBlue(int colour) { return (colour & 0b1010) | (colour & 1) << 2 | (colour & 4) >> 2; }


// Code points of UTF-8 text (invalid bytes count as one each).
std::size_t CodePointCount(std::string_view utf8) {
  // Counts the bytes that do not continue a character (10xxxxxx): "é" is C3 A9, and only C3
  // counts.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void CloseFd(int& fd) {
  // The -1 left behind makes a second close harmless and takes the descriptor out of PumpOnce's
  // poll.
  if (fd >= 0) close(fd);
  fd = -1;
}

// ReadMaster and WritePending loop until the call would block, so on a blocking descriptor they
// would hang the test.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Calls `each(mode, set)` for every DEC private mode that `raw` sets or
// resets (CSI ? n ; m h / l), in order.
template <typename Each>
void ForEachPrivateMode(const std::string& raw, Each each) {
  // "\x1b[?1049;25h" calls each(1049, true), then each(25, true). A sequence cut off at the end of
  // `raw` has no final letter yet and calls nothing.
  for (std::size_t at = raw.find("\x1b[?"); at != std::string::npos; at = raw.find("\x1b[?", at + 1)) {
    std::vector<long> params;
    long value = 0;
    std::size_t i = at + 3;
    for (; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c >= '0' && c <= '9') {
        // The cap keeps a long run of digits from overflowing.
        value = std::min(value * 10 + (c - '0'), 1000000L);
      } else if (c == ';') {
        params.push_back(value);
        value = 0;
      } else {
        break;
      }
    }
    params.push_back(value);
    if (i < raw.size() && (raw[i] == 'h' || raw[i] == 'l'))
      for (long mode : params) each(mode, raw[i] == 'h');
  }
}

}  // namespace

// libvterm, fed with everything the program writes; its answers to the
// program's queries go back as terminal input.
struct PtyTerminal::Emulator {
  // The callbacks get the Emulator as their user pointer and reach the terminal's state through
  // this; they run inside vterm_input_write, that is, during Feed.
  PtyTerminal* owner;
  VTerm* vt;
  VTermScreen* screen;
  VTermState* state;

  Emulator(PtyTerminal* term, int rows, int cols) : owner(term) {
    vt = vterm_new(rows, cols);
    if (!vt) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &Output, this);
    screen = vterm_obtain_screen(vt);
    state = vterm_obtain_state(vt);
    // With the alternate screen enabled libvterm reports switching to it.
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_set_callbacks(screen, &kCallbacks, this);
    // The callbacks must be set before this reset, since it reports the initial modes through them
    // to the owner.
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }

  void Feed(std::string_view bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell cell{};
    // A place off the screen gives a zeroed cell, which Glyph turns into a space, so callers need
    // not check their ranges.
    if (row < 1 || col < 1 || row > owner->rows_ || col > owner->cols_) return cell;
    vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &cell);
    return cell;
  }

  static void Output(const char* bytes, size_t len, void* user) {
    PtyTerminal& t = *static_cast<Emulator*>(user)->owner;
    // Only queued here, in the middle of parsing; WritePending sends it later.
    if (t.answers_) t.pendingInput_.append(bytes, len);
  }
  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    PtyTerminal& t = *static_cast<Emulator*>(user)->owner;
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: t.cursorVisible_ = val->boolean != 0; break;
      case VTERM_PROP_CURSORSHAPE:
        t.cursorShape_ = static_cast<TerminalCursorShape>(val->number);
        t.cursorShapeSet_ = true;
        break;
      case VTERM_PROP_ALTSCREEN:
        // altScreenSeen_ stays set once the program has switched, while altScreenOn_ follows the
        // current state.
        if (val->boolean) t.altScreenSeen_ = true;
        t.altScreenOn_ = val->boolean != 0;
        break;
      case VTERM_PROP_MOUSE: t.mouseMode_ = val->number; break;
      default: break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<Emulator*>(user)->owner->bells_;
    return 1;
  }

  // The slots go by position: the fourth takes property changes, the fifth the bell.
  static constexpr VTermScreenCallbacks kCallbacks = {
      nullptr, nullptr, nullptr, &SetTermProp, &Bell, nullptr, nullptr, nullptr,
  };
};

// The emulator has to exist before Spawn, so that the program's first output has somewhere to go,
// and SIGPIPE is ignored before anything is written to the child.
PtyTerminal::PtyTerminal(Options options)
    : rows_(options.rows), cols_(options.cols), keyboardProtocolAnswer_(options.keyboardProtocolAnswer) {
  IgnoreSigpipe();
  emu_ = std::make_unique<Emulator>(this, rows_, cols_);
  answers_ = options.answers;
  // The reset reports the initial modes; only what the program sets counts.
  cursorShapeSet_ = false;
  if (!options.screenBefore.empty()) {
    emu_->Feed(options.screenBefore);
    // Answers to queries in the earlier screen contents belong to no program; left in the queue,
    // they would reach the new one as typed keys.
    pendingInput_.clear();
  }
  Spawn(options);
}

void PtyTerminal::Spawn(const Options& options) {
  const PreparedExec exec(options.argv, options.env, options.cwd);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  // Close-on-exec keeps both ends out of other programs the tests start. The copies dup2 makes in
  // the child below do not carry the flag, so they survive the exec.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Read before the fork, while the program cannot have changed the modes yet.
  tcgetattr(slave_, &initialTermios_);

  int stdinPipe[2] = {-1, -1};
  int stdoutPipe[2] = {-1, -1};
  if (!options.stdinFromPty && pipe2(stdinPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (!options.stdoutToPty && pipe2(stdoutPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    // A session of its own with the pseudo-terminal as controlling terminal.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(options.stdinFromPty ? slave_ : stdinPipe[0], 0);
    dup2(options.stdoutToPty ? slave_ : stdoutPipe[1], 1);
    // Standard error goes to the terminal even where input or output is a pipe, so it shows up on
    // the emulated screen.
    dup2(slave_, 2);
    exec.Exec();
  }
  if (!options.stdinFromPty) {
    // With the read end held only on the program's side, a write fails once the program has closed
    // its input, and PumpOnce then closes this end too.
    close(stdinPipe[0]);
    stdinPipe_ = stdinPipe[1];
    SetNonBlocking(stdinPipe_);
    pendingStdin_ = options.stdinBytes;
    // With nothing to send, the program sees the end of its input at once.
    if (pendingStdin_.empty()) CloseFd(stdinPipe_);
  }
  if (!options.stdoutToPty) {
    // An open write end on this side would keep read() from ever answering 0, and PumpOnce would
    // never see the end of the output.
    close(stdoutPipe[1]);
    stdoutPipe_ = stdoutPipe[0];
    SetNonBlocking(stdoutPipe_);
  }
  SetNonBlocking(master_);
  pidfd_ = OpenPidfd(pid_);
  launcher_ = options.launcher;
}

// Called at each turn of WaitUntil, because the launcher starts its program some time after its
// own start. The first child found is kept, and later ones are not looked for.
void PtyTerminal::WatchLaunchedProgram() {
  if (!launcher_ || launched_ > 0 || reaped_) return;
  const std::vector<pid_t> children = ChildrenOf(pid_);
  if (children.empty()) return;
  launched_ = children.front();
  launchedPidfd_ = OpenPidfd(launched_);
  // Gone already, or no pidfd to watch it by: its end is not seen, and the
  // waits run to their timeouts as before.
  if (launchedPidfd_ < 0 && errno == ESRCH) launchedEnded_ = true;
}

// The child is killed and waited for before the descriptors close, so no zombie is left; the
// blocking wait ends because SIGKILL cannot be caught or ignored.
PtyTerminal::~PtyTerminal() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    CheckChild(true);
  }
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(stdinPipe_);
  CloseFd(stdoutPipe_);
  CloseFd(pidfd_);
  CloseFd(launchedPidfd_);
}

// --- Input and output ---------------------------------------------------

void PtyTerminal::ReadMaster() {
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      raw_.append(buffer, static_cast<std::size_t>(n));
      emu_->Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      // Looked for in raw_, not in this buffer, so that a query split over two reads is still
      // found.
      AnswerKeyboardProtocolQueries();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;  // EAGAIN: all read; EIO: no one holds the terminal
  }
}

void PtyTerminal::AnswerKeyboardProtocolQueries() {
  static constexpr std::string_view kQuery = "\x1b[?u";
  if (keyboardProtocolAnswer_.empty()) return;
  for (;;) {
    const std::size_t at = raw_.find(kQuery, queriesSeenUpTo_);
    if (at == std::string::npos) break;
    pendingInput_ += keyboardProtocolAnswer_;
    queriesSeenUpTo_ = at + kQuery.size();
  }
  // A query cut off at the end of this read is looked at with the next.
  if (raw_.size() >= kQuery.size()) queriesSeenUpTo_ = std::max(queriesSeenUpTo_, raw_.size() - kQuery.size() + 1);
}

void PtyTerminal::WritePending() {
  while (!pendingInput_.empty() && master_ >= 0) {
    const ssize_t n = write(master_, pendingInput_.data(), pendingInput_.size());
    if (n > 0) {
      // A write may take only a part; the rest stays queued in order until PumpOnce sees that the
      // terminal has room again.
      pendingInput_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;  // full for now
  }
}

// Reaps the child at most once. After that the kernel may give its number to another process,
// which is why waiting and killing are both guarded by reaped_.
void PtyTerminal::CheckChild(bool block) {
  if (reaped_ || pid_ <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    reaped_ = true;
    waitStatus_ = status;
    // The pidfd of an ended process stays readable, so left open it would make each later poll
    // return at once. The output pipe stays open, as it may still hold unread bytes.
    CloseFd(pidfd_);
    CloseFd(stdinPipe_);
    pendingStdin_.clear();
  }
}

// One poll over the descriptors that are open, then one round of work on those that are ready.
// Answers true when there was news, which tells Drain to go round again and WaitUntil to look at
// its condition anew.
bool PtyTerminal::PumpOnce(int timeoutMs) {
  pollfd fds[5];
  int n = 0;
  int masterAt = -1, stdinAt = -1, stdoutAt = -1;
  if (master_ >= 0) {
    masterAt = n;
    // Room to write is asked for only while input is queued; a terminal is nearly always writable,
    // and the poll would never wait.
    fds[n++] = {master_, static_cast<short>(POLLIN | (pendingInput_.empty() ? 0 : POLLOUT)), 0};
  }
  if (stdinPipe_ >= 0) {
    stdinAt = n;
    fds[n++] = {stdinPipe_, POLLOUT, 0};
  }
  if (stdoutPipe_ >= 0) {
    stdoutAt = n;
    fds[n++] = {stdoutPipe_, POLLIN, 0};
  }
  // This only wakes the poll; CheckChild below does the reaping.
  if (pidfd_ >= 0) fds[n++] = {pidfd_, POLLIN, 0};
  if (pidfd_ < 0 && !reaped_) timeoutMs = std::min(timeoutMs, kChildPollMs);
  int launchedAt = -1;
  if (launchedPidfd_ >= 0) {
    launchedAt = n;
    fds[n++] = {launchedPidfd_, POLLIN, 0};
  }
  // The launcher's child is looked for until it is found.
  if (launcher_ && launched_ < 0 && !reaped_) timeoutMs = std::min(timeoutMs, kChildPollMs);

  const int ready = poll(fds, static_cast<nfds_t>(n), timeoutMs);
  if (launchedAt >= 0 && fds[launchedAt].revents) {
    launchedEnded_ = true;
    CloseFd(launchedPidfd_);
  }
  if (ready > 0) {
    // A hang-up is read too, since the program's last bytes may still be waiting. Reading comes
    // before writing, so answers queued by it can leave in the same round.
    if (masterAt >= 0 && fds[masterAt].revents & (POLLIN | POLLHUP | POLLERR)) ReadMaster();
    if (masterAt >= 0 && fds[masterAt].revents & POLLOUT) WritePending();
    if (stdinAt >= 0 && fds[stdinAt].revents) {
      const ssize_t w = write(stdinPipe_, pendingStdin_.data(), pendingStdin_.size());
      if (w > 0) pendingStdin_.erase(0, static_cast<std::size_t>(w));
      // A full pipe or an interrupted call keeps the rest for the next round. Any other error
      // means nobody reads any more, and an empty rest means all is sent: closing gives the
      // program its end of input.
      if ((w < 0 && errno != EAGAIN && errno != EINTR) || pendingStdin_.empty()) CloseFd(stdinPipe_);
    }
    if (stdoutAt >= 0 && fds[stdoutAt].revents) {
      char buffer[8192];
      const ssize_t r = read(stdoutPipe_, buffer, sizeof buffer);
      if (r > 0)
        stdout_.append(buffer, static_cast<std::size_t>(r));
      else if (r == 0 || (errno != EAGAIN && errno != EINTR))
        CloseFd(stdoutPipe_);
    }
  }
  CheckChild(false);
  // Hang-up or error alone on the master is no news: it would repeat.
  const bool onlyHangup =
      ready == 1 && masterAt >= 0 && (fds[masterAt].revents & ~(POLLHUP | POLLERR)) == 0 && fds[masterAt].revents;
  // Counted as news, a lasting hang-up would drive Drain through all its rounds.
  return ready > 0 && !onlyHangup;
}

// Takes in all that is there without waiting. The first call after the program's end goes on until
// the master has been quiet for kQuietAfterEnd; drainedAfterEnd_ spares later calls that delay.
void PtyTerminal::Drain() {
  for (int round = 0; round < kDrainRounds && PumpOnce(0); ++round) {
  }
  if (!reaped_ || drainedAfterEnd_) return;
  drainedAfterEnd_ = true;
  const int quietMs = static_cast<int>(kQuietAfterEnd.count());
  for (int round = 0; round < kDrainRounds && PumpOnce(quietMs); ++round) {
  }
}

// Returns once the queue is empty, the program has ended or the time is up. It pumps rather than
// just writes, because a program blocked on its own output would not read its input until that
// output is taken. On a timeout the rest stays queued for later pumps.
void PtyTerminal::Send(std::string_view bytes) {
  if (master_ < 0 || reaped_) return;
  pendingInput_.append(bytes);
  WritePending();
  const auto deadline = Clock::now() + kSendTimeout;
  while (!pendingInput_.empty() && master_ >= 0 && !reaped_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    PumpOnce(static_cast<int>(left.count()));
  }
  if (reaped_) pendingInput_.clear();
}

void PtyTerminal::Press(Key key, unsigned modifiers, int times) {
  std::string bytes;
  // The repeats go out as one string, so the program may read them together.
  for (int i = 0; i < times; ++i) bytes += KeyBytes(key, modifiers);
  Send(bytes);
}

void PtyTerminal::MouseSgr(bool press, int button, int row0, int col0) {
  Send(MouseSgrBytes(press, button, row0, col0));
}
void PtyTerminal::MouseMove(int row0, int col0) { Send(MouseSgrBytes(true, 35, row0, col0)); }
void PtyTerminal::MouseX10(int button, int row0, int col0) { Send(MouseX10Bytes(button, row0, col0)); }

// --- Waiting ------------------------------------------------------------

bool PtyTerminal::WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  return WaitOrLook(cond, timeout, false);
}

bool PtyTerminal::WaitOrLook(const std::function<bool()>& cond, std::chrono::milliseconds timeout, bool toTheEnd) {
  // After one full-length wait has failed with the program still running, later waits look just
  // once, so a hung program costs a test one timeout instead of one per check.
  if (stuck_) timeout = 0ms;
  const bool held = WaitUntil(cond, timeout, toTheEnd);
  // Waits shorter than kDefaultWait prove nothing, and neither does a wait cut short because the
  // program, or the one the launcher started, has ended.
  if (!held && timeout >= kDefaultWait && !reaped_ && !(launchedEnded_ && !toTheEnd)) stuck_ = true;
  return held;
}

// Draining first means the condition is judged on everything that has arrived, and it is looked at
// at least once even with a timeout of 0. With `toTheEnd` the end of the launched program does not
// stop the wait; only the end of the child itself does.
bool PtyTerminal::WaitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout, bool toTheEnd) {
  const auto deadline = Clock::now() + timeout;
  Drain();
  for (;;) {
    WatchLaunchedProgram();
    if (cond()) return true;
    if (reaped_ || (!toTheEnd && launchedEnded_)) {
      // The last output may arrive after the end is seen, so it is collected before the final
      // look.
      Drain();
      return cond();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (PumpOnce(static_cast<int>(left.count()))) Drain();
  }
}

// Looks before it sends, so nothing is typed when the condition already holds, and stops sending
// as soon as it does.
bool PtyTerminal::SendUntil(std::string_view bytes, const std::function<bool()>& cond,
                            std::chrono::milliseconds each, int tries) {
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (cond()) return true;
    // Keys after the program's end would go to the launcher.
    if (launchedEnded_) return WaitOrLook(cond, each * (tries - attempt), true);
    Send(bytes);
    // WaitUntil rather than WaitOrLook, so that a single failed try does not mark the program as
    // stuck; the check after the loop judges the time of all tries together.
    if (WaitUntil(cond, stuck_ ? 0ms : each, false)) return true;
    if (reaped_ || stuck_) return cond();
  }
  if (!cond() && each * tries >= kDefaultWait && !reaped_) stuck_ = true;
  return cond();
}

bool PtyTerminal::WaitForText(int row, int col, std::string_view utf8, std::chrono::milliseconds timeout) {
  const int count = static_cast<int>(CodePointCount(utf8));
  // Exactly as many cells are compared as the text has code points, so whatever follows them on
  // the row does not matter.
  return WaitFor([&] { return CellsText(row, col, count) == utf8; }, timeout);
}

bool PtyTerminal::WaitForTextAnywhere(std::string_view utf8, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Find(utf8).has_value(); }, timeout);
}

bool PtyTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  // Waits for the child itself, not just for the program a launcher started, and answers false
  // when the time runs out.
  WaitOrLook([&] { return reaped_; }, timeout, true);
  return reaped_;
}

// --- The program ----------------------------------------------------------

bool PtyTerminal::Exited() const { return reaped_ && WIFEXITED(waitStatus_); }
// -1 stands for a program that still runs as well as for one ended by a signal; Signaled tells the
// two apart.
int PtyTerminal::ExitStatus() const { return Exited() ? WEXITSTATUS(waitStatus_) : -1; }
bool PtyTerminal::Signaled() const { return reaped_ && WIFSIGNALED(waitStatus_); }
int PtyTerminal::TermSignal() const { return Signaled() ? WTERMSIG(waitStatus_) : 0; }

void PtyTerminal::Kill(int sig) {
  if (!reaped_ && pid_ > 0) kill(pid_, sig);
}

void PtyTerminal::CloseMaster() {
  // What the program has written so far is taken in first, as it can no longer be read once the
  // master is closed.
  Drain();
  CloseFd(master_);
  pendingInput_.clear();
}

void PtyTerminal::CloseStdout() {
  Drain();
  CloseFd(stdoutPipe_);
}

void PtyTerminal::Resize(int rows, int cols) {
  // Output meant for the old size must reach the emulator before it changes. The program is told
  // last, since the ioctl sends SIGWINCH and its redraw needs an emulator that already has the new
  // size.
  Drain();
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(emu_->vt, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

// --- The screen -----------------------------------------------------------

char32_t PtyTerminal::Glyph(int row, int col) const {
  const VTermScreenCell cell = emu_->Cell(row, col);
  // An empty cell holds 0, and the second half of a wide character holds all ones. Both become a
  // space, so a cell gives exactly one code point, which CellsText, WaitForText and Find rely on
  // for their columns.
  return cell.chars[0] == 0 || cell.chars[0] == 0xFFFFFFFFu ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string PtyTerminal::CellsText(int row, int col, int count) const {
  std::string out;
  for (int c = col; c < col + count; ++c) terminal::AppendUtf8(Glyph(row, c), out);
  return out;
}

std::string PtyTerminal::RowText(int row) const { return CellsText(row, 1, cols_); }

// Searches row by row, so text that wraps onto the next row is not found. The byte offset is
// turned into a column: in "│OK" the text "OK" is at byte 3, after one code point, so the column
// is 2.
std::optional<std::pair<int, int>> PtyTerminal::Find(std::string_view utf8) const {
  for (int row = 1; row <= rows_; ++row) {
    const std::string text = RowText(row);
    const auto at = text.find(utf8);
    if (at != std::string::npos)
      return std::make_pair(row, static_cast<int>(CodePointCount(std::string_view(text).substr(0, at))) + 1);
  }
  return std::nullopt;
}

namespace {

// Gives the PC colour 0 to 15, or -1 for a colour outside that palette. The default is tested
// first, because a default colour also carries an indexed or RGB form; it counts as 7 on 0,
// whether bold or not.
int PcColour(const VTermColor& colour, bool foreground, bool bold) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return foreground ? 7 : 0;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int idx = colour.indexed.idx;
    if (idx >= 16) return -1;
    int pc = SwapRedBlue(idx);
    // ANSI 3 has bits 011, which become 110, PC colour 6; bold makes it 14.
    if (foreground && bold && idx < 8) pc |= 8;  // bold shows a bright colour
    return pc;
  }
  const std::uint32_t rgb = static_cast<std::uint32_t>(colour.rgb.red) << 16 |
                            static_cast<std::uint32_t>(colour.rgb.green) << 8 | colour.rgb.blue;
  // Only an exact match counts: AA5500 is 6, while AA5501 gives -1.
  const auto it = std::find(kCgaPalette.begin(), kCgaPalette.end(), rgb);
  return it == kCgaPalette.end() ? -1 : static_cast<int>(it - kCgaPalette.begin());
}

}  // namespace

int PtyTerminal::Fg(int row, int col) const {
  const VTermScreenCell cell = emu_->Cell(row, col);
  return PcColour(cell.fg, true, cell.attrs.bold);
}
// Bold is passed as false, since it brightens only the foreground.
int PtyTerminal::Bg(int row, int col) const { return PcColour(emu_->Cell(row, col).bg, false, false); }
bool PtyTerminal::Bold(int row, int col) const { return emu_->Cell(row, col).attrs.bold; }
bool PtyTerminal::Blink(int row, int col) const { return emu_->Cell(row, col).attrs.blink; }
bool PtyTerminal::Reverse(int row, int col) const { return emu_->Cell(row, col).attrs.reverse; }
bool PtyTerminal::Underline(int row, int col) const { return emu_->Cell(row, col).attrs.underline != 0; }
bool PtyTerminal::DefaultFg(int row, int col) const {
  const VTermScreenCell cell = emu_->Cell(row, col);
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
}
bool PtyTerminal::DefaultBg(int row, int col) const {
  const VTermScreenCell cell = emu_->Cell(row, col);
  return VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

namespace {

PtyTerminal::ColourForm FormOf(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return PtyTerminal::ColourForm::Default;
  return VTERM_COLOR_IS_INDEXED(&colour) ? PtyTerminal::ColourForm::Indexed : PtyTerminal::ColourForm::Rgb;
}

int IndexOf(const VTermColor& colour, bool foreground) {
  // The index is the program's own, without the red and blue swap of Fg and Bg. The form is
  // checked first because an RGB colour shares its storage with the index.
  return FormOf(colour, foreground) == PtyTerminal::ColourForm::Indexed ? colour.indexed.idx : -1;
}

}  // namespace

PtyTerminal::ColourForm PtyTerminal::FgForm(int row, int col) const { return FormOf(emu_->Cell(row, col).fg, true); }
PtyTerminal::ColourForm PtyTerminal::BgForm(int row, int col) const { return FormOf(emu_->Cell(row, col).bg, false); }
int PtyTerminal::FgIndex(int row, int col) const { return IndexOf(emu_->Cell(row, col).fg, true); }
int PtyTerminal::BgIndex(int row, int col) const { return IndexOf(emu_->Cell(row, col).bg, false); }

int PtyTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(emu_->state, &pos);
  // libvterm counts from 0, the other screen queries from 1.
  return pos.row + 1;
}
int PtyTerminal::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(emu_->state, &pos);
  return pos.col + 1;
}

bool PtyTerminal::AltScreenUsed() const {
  // libvterm reports ?1047 and ?1049; the old ?47 is looked for in the bytes.
  bool set = altScreenSeen_;
  ForEachPrivateMode(raw_, [&](long mode, bool on) { set = set || (on && (mode == 47 || mode == 1047 || mode == 1049)); });
  return set;
}

// Goes through all the output so far and keeps the latest change; none when the program never
// touched the mode, which differs from having switched it off.
std::optional<bool> PtyTerminal::LastPrivateMode(int mode) const {
  std::optional<bool> last;
  ForEachPrivateMode(raw_, [&](long m, bool on) {
    if (m == mode) last = on;
  });
  return last;
}

termios PtyTerminal::SlaveTermios() const {
  termios modes{};
  // The modes belong to the terminal, not to the descriptor, so the program's own changes show
  // here. With the slave side closed the answer is all zero.
  if (slave_ >= 0) tcgetattr(slave_, &modes);
  return modes;
}

std::string PtyTerminal::Dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", row);
    out += label;
    out += RowText(row);
    out += "|\n";
  }
  out += "cursor " + std::to_string(CursorRow()) + "," + std::to_string(CursorCol()) +
         (cursorVisible_ ? " visible" : " hidden") + "\n";
  return out;
}

// Puts one cell into words; attributes are named only when set, and a colour of -1 is one that
// PcColour could not place.
std::string DescribeCell(const PtyTerminal& term, int row, int col) {
  std::string glyph;
  terminal::AppendUtf8(term.Glyph(row, col), glyph);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(term.Glyph(row, col)));
  std::string out = "cell " + std::to_string(row) + "," + std::to_string(col) + ": '" + glyph + "' " + code +
                    " fg " + std::to_string(term.Fg(row, col)) + " bg " + std::to_string(term.Bg(row, col));
  if (term.Bold(row, col)) out += " bold";
  if (term.Blink(row, col)) out += " blink";
  if (term.Reverse(row, col)) out += " reverse";
  if (term.Underline(row, col)) out += " underline";
  return out;
}

}  // namespace test_support
