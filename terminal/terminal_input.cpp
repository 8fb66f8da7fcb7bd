// The input sources: poll() on the terminal or standard input and the
// signal pipe, bytes through the decoder or taken as keys.
#include "terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "terminal/key_codes.h"
#include "terminal/signals.h"
#include "terminal/trace.h"

namespace terminal {

int PollTimeout(std::optional<TimePoint> until, TimePoint now) {
  if (!until) return -1;
  if (*until <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
  return ms > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(ms);
}

namespace {

std::optional<TimePoint> Earliest(std::optional<TimePoint> a, std::optional<TimePoint> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

unsigned long g_outputSent = 0;

}  // namespace

void NoteOutputSent() { ++g_outputSent; }

PolledInput::PolledInput(int fd, InputHooks hooks) : fd_(fd), hooks_(std::move(hooks)) {}

void PolledInput::End(std::vector<InputEvent>& out) {
  ended_ = true;
  out.push_back(InputEvent::Of(InputEvent::Kind::EndOfInput));
}

void PolledInput::TakeSignalNotes(std::vector<InputEvent>& out) {
  bool resized = false, continued = false;
  signals::Drain(out, resized, continued);
  if (resized) {
    if (hooks_.repaint) hooks_.repaint(continued);
    out.push_back(InputEvent::Of(InputEvent::Kind::Resize));
  }
}

void PolledInput::Read(bool wait, std::optional<TimePoint> deadline, std::vector<InputEvent>& out) {
  const std::size_t before = out.size();
  if (ended_) return End(out);
  if (!wait && justEmptied_ && outputAtRead_ == g_outputSent) {
    // Straight after a read that took all there was: nothing new to see
    // yet, and the next look or wait asks the kernel again.
    justEmptied_ = false;
    const TimePoint now = Now();
    if (auto own = OwnDeadline(); own && *own <= now) ExpireTraced(now, out);
    return;
  }
  for (;;) {
    // What the user should see goes out before the program waits (a look
    // without waiting sends nothing, so no half-done state shows).
    if (wait && hooks_.beforeWait) hooks_.beforeWait();

    const TimePoint now = Now();
    if (auto own = OwnDeadline(); own && *own <= now) ExpireTraced(now, out);
    const bool deadlinePassed = deadline && *deadline <= now;
    // Without waiting, one look at what is there; else until input, a
    // signal note, the caller's deadline or the decoder's own.
    const bool block = wait && !deadlinePassed && out.size() == before;
    const int timeout = block ? PollTimeout(Earliest(deadline, OwnDeadline()), now) : 0;
    const int wakeFd = wakeUsable_ ? signals::WakeFd() : -1;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, timeout);
    justEmptied_ = false;
    if (ready < 0) {
      if (errno == EINTR) continue;  // a signal: its note is in the pipe
      return End(out);               // nothing left to wait on
    }
    if (ready == 0 && block) {
      // The time is up: the decoder's (a lone Esc) or the caller's.
      const TimePoint then = Now();
      if (auto own = OwnDeadline(); own && *own <= then) ExpireTraced(then, out);
      if (out.size() > before || (deadline && *deadline <= then)) return;
      continue;
    }
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) TakeSignalNotes(out);
    if (wakeFd >= 0 && (fds[1].revents & (POLLERR | POLLNVAL))) wakeUsable_ = false;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      char bytes[4096];
      const ssize_t n = read(fd_, bytes, sizeof bytes);
      if (n > 0) {
        const std::string_view run(bytes, static_cast<std::size_t>(n));
        const TimePoint at = Now();
        const std::size_t first = out.size();
        Take(run, at, out);
        trace::Input(run, at, std::span(out).subspan(first));
        justEmptied_ = static_cast<std::size_t>(n) < sizeof bytes;
        outputAtRead_ = g_outputSent;
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        return End(out);  // end of file, or the terminal hung up (EIO)
      }
    }
    if (out.size() > before || !wait || deadlinePassed) return;
  }
}

void PolledInput::ExpireTraced(TimePoint now, std::vector<InputEvent>& out) {
  const std::size_t first = out.size();
  Expire(now, out);
  trace::Expired(now, std::span(out).subspan(first));
}

void TerminalInput::Take(std::string_view bytes, TimePoint now, std::vector<InputEvent>& out) {
  const std::size_t before = out.size();
  decoder_.Feed(bytes, now, out);
  // The terminal's answer to the keyboard protocol query is the terminal
  // layer's business, not a key.
  for (std::size_t i = before; i < out.size();) {
    if (out[i].kind != InputEvent::Kind::KeyboardProtocol) {
      ++i;
      continue;
    }
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    if (Hooks().keyboardProtocol) Hooks().keyboardProtocol();
  }
}

void StdinBytes::Take(std::string_view bytes, TimePoint, std::vector<InputEvent>& out) {
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool lineFeedOfPair = byte == '\n' && afterCarriageReturn_;
    afterCarriageReturn_ = byte == '\r';
    if (lineFeedOfPair) continue;
    out.push_back(InputEvent::OfKey(byte == '\n' ? key::Enter : CharacterKey(byte)));
  }
}

}  // namespace terminal
