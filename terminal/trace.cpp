// The trace file: opened safely or not at all, one write per line.
#include "terminal/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "terminal/key_codes.h"
#include "terminal/plain_write.h"

namespace terminal::trace {

namespace {

// What one input line shows at most: about a screen line.
constexpr std::size_t kMostBytesShown = 24;
constexpr std::size_t kMostEventsShown = 8;

struct Trace {
  int fd = -1;
  TimePoint start{};
  std::string refusal;  // why VORN_TRACE was not taken, for Close to repeat
};

Trace& TheTrace() {
  static Trace trace;
  return trace;
}

// All of `text` to `fd`, as far as it goes: a full disk ends nothing
// but the line.
void WriteAllTo(int fd, std::string_view text) { PlainWrite(fd, text.data(), text.size()); }

// One write a line, so that two programs tracing to one file (a child
// started with the same setting) keep their lines whole.
void WriteLine(const std::string& line) {
  if (TheTrace().fd >= 0) WriteAllTo(TheTrace().fd, line);
}

std::string Stamp(TimePoint now) {
  char text[32];
  const double ms = std::chrono::duration<double, std::milli>(now - TheTrace().start).count();
  std::snprintf(text, sizeof text, "%10.3f ", ms);
  return text;
}

// Why `fd`, opened without following a link, is no file to trace into.
std::string UnfitReason(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "is a directory";
  if (!S_ISREG(info.st_mode)) return "is not a regular file";
  if (info.st_uid != geteuid()) return "belongs to another user";
  return {};
}

// Opens `path` for the trace, or says why not.
int OpenTraceFile(const char* path, std::string& reason) {
  // O_NONBLOCK: opening a FIFO never waits for a reader.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int fd = open(path, kFlags | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    fchmod(fd, 0600);  // whatever the umask left
  } else if (errno == EEXIST) {
    fd = open(path, kFlags);
  }
  if (fd < 0) {
    const int error = errno;
    struct stat info {};
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
      reason = "is a symbolic link";
    } else if (error == EISDIR) {
      reason = "is a directory";
    } else if (error == ENXIO) {
      reason = "is not a regular file";
    } else {
      reason = std::string("cannot be written: ") + std::strerror(error);
    }
    return -1;
  }
  reason = UnfitReason(fd);
  if (!reason.empty()) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string Hex(std::string_view bytes) {
  std::string text;
  char byte[4];
  for (std::size_t i = 0; i < bytes.size() && i < kMostBytesShown; ++i) {
    std::snprintf(byte, sizeof byte, "%02x ", static_cast<unsigned char>(bytes[i]));
    text += byte;
  }
  if (bytes.size() > kMostBytesShown) text += "... (" + std::to_string(bytes.size()) + " bytes) ";
  return text;
}

std::string EventsText(std::span<const InputEvent> events) {
  if (events.empty()) return "nothing";
  std::string text;
  for (std::size_t i = 0; i < events.size() && i < kMostEventsShown; ++i) {
    if (i != 0) text += ", ";
    text += EventText(events[i]);
  }
  if (events.size() > kMostEventsShown) text += ", ... (" + std::to_string(events.size()) + " events)";
  return text;
}

}  // namespace

std::string EventText(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  char code[16];
  switch (event.kind) {
    case Kind::Key:
      std::snprintf(code, sizeof code, "%04X", event.key);
      return "key " + KeyName(event.key) + " (" + code + ")";
    case Kind::KeyDown:
      return "key down";
    case Kind::Mouse:
      return "mouse row " + std::to_string(event.mouse.row) + " column " + std::to_string(event.mouse.column) +
             " buttons " + std::to_string(event.mouse.buttons);
    case Kind::CursorReport:
      return "cursor report row " + std::to_string(event.row) + " column " + std::to_string(event.column);
    case Kind::KeyboardProtocol:
      return "keyboard protocol offered";
    case Kind::Break:
      return "break";
    case Kind::Resize:
      return "resize";
    case Kind::EndOfInput:
      return "end of input";
  }
  return "?";
}

void Open() {
  Trace& trace = TheTrace();
  const char* path = std::getenv("VORN_TRACE");
  if (trace.fd >= 0 || !path || !*path) return;
  std::string reason;
  trace.fd = OpenTraceFile(path, reason);
  if (trace.fd < 0) {
    trace.refusal = "VORN_TRACE: " + std::string(path) + " " + reason + "; running without a trace\n";
    WriteAllTo(STDERR_FILENO, trace.refusal);
    return;
  }
  trace.start = Clock::now();
  const char* term = std::getenv("TERM");
  WriteLine(Stamp(trace.start) + "start pid " + std::to_string(getpid()) + " TERM=" + (term ? term : "") +
            (isatty(STDIN_FILENO) == 1 ? "" : ", standard input redirected") + "\n");
}

bool Active() { return TheTrace().fd >= 0; }

void Input(std::string_view bytes, TimePoint now, std::span<const InputEvent> events) {
  if (!Active()) return;
  WriteLine(Stamp(now) + "input " + Hex(bytes) + "-> " + EventsText(events) + "\n");
}

void Expired(TimePoint now, std::span<const InputEvent> events) {
  if (!Active() || events.empty()) return;
  WriteLine(Stamp(now) + "timeout -> " + EventsText(events) + "\n");
}

void Frame(std::size_t bytes) {
  if (!Active() || bytes == 0) return;
  WriteLine(Stamp(Clock::now()) + "frame " + std::to_string(bytes) + " bytes\n");
}

void Close() {
  Trace& trace = TheTrace();
  if (trace.fd >= 0) {
    WriteLine(Stamp(Clock::now()) + "end\n");
    close(trace.fd);
    trace.fd = -1;
  }
  if (!trace.refusal.empty()) {
    WriteAllTo(STDERR_FILENO, std::exchange(trace.refusal, std::string()));
  }
}

}  // namespace terminal::trace
