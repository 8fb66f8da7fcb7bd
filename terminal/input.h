// What arrives from the user: decoded keys, mouse reports, and the other
// happenings that the keyboard layer must know of. An InputSource is where
// they come from: the terminal, a redirected standard input, or a script in
// tests. Time comes from the source too, so that waits can be tested without
// sleeping.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "terminal/key_codes.h"

namespace terminal {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

struct MouseReport {
  int row = 0;     // cell, counted from 0; may lie outside the screen
  int column = 0;
  std::uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};

struct InputEvent {
  enum class Kind {
    Key,          // a key with a PC code
    KeyDown,      // a key went down that gives no code (a modifier alone,
                  // a key the PC lacks): ends a Pause, nothing is buffered
    Mouse,        // a mouse report
    CursorReport, // the terminal's answer to a cursor position query
    KeyboardProtocol,  // the terminal offers the progressive keyboard
                       // protocol (its answer to the query)
    Break,        // Ctrl-Break (an outside SIGINT)
    Resize,       // the terminal changed size or came back (SIGWINCH, SIGCONT)
    EndOfInput,   // the input is gone for good (end of file, hang-up)
  };
  Kind kind = Kind::Key;
  KeyCode key = 0;
  MouseReport mouse{};
  int row = 0, column = 0;  // CursorReport, counted from 0

  static InputEvent OfKey(KeyCode k) { return {Kind::Key, k, {}, 0, 0}; }
  static InputEvent Of(Kind kind) { return {kind, 0, {}, 0, 0}; }
};

class InputSource {
 public:
  virtual ~InputSource() = default;

  // Appends the events that have arrived. Waits until at least one arrives
  // or the deadline passes; `wait` false takes only what is there already.
  // No deadline: waits as long as it takes. Never a busy loop.
  virtual void Read(bool wait, std::optional<TimePoint> deadline, std::vector<InputEvent>& out) = 0;

  virtual TimePoint Now() = 0;

  // The descriptor whose readiness means input has come, for a wait
  // elsewhere that must see a key; -1 where there is none (a script).
  virtual int Descriptor() const { return -1; }
};

}  // namespace terminal
