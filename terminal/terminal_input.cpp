#include "terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/keys.h"
#include "terminal/signals.h"
#include "terminal/terminal.h"

namespace platform {
namespace {

// Milliseconds for poll() until `until`, rounded up so the wait never ends
// early and spins.
int PollTimeout(std::optional<TimePoint> until, TimePoint now) {
  if (!until) return -1;
  if (*until <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
  return ms > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(ms);
}

std::optional<TimePoint> Earliest(std::optional<TimePoint> a, std::optional<TimePoint> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

PolledInput::PolledInput(int fd, RepaintHook repaint) : fd_(fd), repaint_(std::move(repaint)) {}

void PolledInput::Read(bool wait, std::optional<TimePoint> deadline, std::vector<InputEvent>& out) {
  const std::size_t before = out.size();
  for (bool first = true;; first = false) {
    // What the user should see goes out before the program waits (a look
    // without waiting sends nothing, so no half-done state shows).
    if (wait) terminal::Flush();

    bool resized = false, continued = false;
    signals::Drain(out, resized, continued);
    if (resized) {
      if (repaint_) repaint_(continued);
      out.push_back(InputEvent::Of(InputEvent::Kind::Resize));
    }
    if (ended_) {
      out.push_back(InputEvent::Of(InputEvent::Kind::EndOfInput));
      return;
    }
    const TimePoint now = Now();
    if (auto own = OwnDeadline(); own && *own <= now) Expire(now, out);
    const bool deadlinePassed = deadline && *deadline <= now;
    if (out.size() > before || (!first && (!wait || deadlinePassed))) return;

    // Without waiting, one look at what is there; else until input, a
    // signal note, the caller's deadline or the decoder's own.
    const int timeout = wait && !deadlinePassed ? PollTimeout(Earliest(deadline, OwnDeadline()), now) : 0;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {signals::WakeFd(), POLLIN, 0}};
    const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR && errno != EAGAIN) {
      ended_ = true;  // nothing left to wait on
      continue;
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
      char bytes[4096];
      const ssize_t n = read(fd_, bytes, sizeof bytes);
      if (n > 0) {
        Take(std::string_view(bytes, static_cast<std::size_t>(n)), Now(), out);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended_ = true;  // end of file, or the terminal hung up (EIO)
      }
    }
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

}  // namespace platform
